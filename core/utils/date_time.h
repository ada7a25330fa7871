#pragma once
// A point of the device's local wall-clock time (no time zone attached), to the microsecond. Calendar work
// goes through std::chrono: floor<days> gives the midnight of a day, weekday{} its day of the week.

#include <chrono>

namespace Nimbra::Core::Runtime::Utils {

using DateTime = std::chrono::local_time<std::chrono::microseconds>;

}  // namespace Nimbra::Core::Runtime::Utils
