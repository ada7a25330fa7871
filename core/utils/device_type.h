/*
 * Phone or tablet, as a 32-bit integer with fixed values.
 */
#pragma once

#include <cstdint>

namespace Nimbra::Core::Runtime::Utils {

enum class DeviceType : std::int32_t {
    Phone = 0,
    Tablet = 1,
};

}  // namespace Nimbra::Core::Runtime::Utils
