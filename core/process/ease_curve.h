#pragma once
// An easing curve: maps a time fraction (0 at the start, 1 at the end) to a blend factor, which may leave
// [0, 1] to overshoot. An empty curve means linear.

#include <functional>

namespace Nimbra::Core::Runtime::Process {

using EaseCurve = std::function<float(float)>;

}  // namespace Nimbra::Core::Runtime::Process
