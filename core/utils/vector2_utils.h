/*
 * Holds one shared constant, the two-component vector with both parts zero.
 */
#pragma once

#include "platform/math/math.h"

namespace Nimbra::Core::Runtime::Utils {

class Vector2Utils {
public:
    static inline const Platform::Vector2 Zero{0.0f, 0.0f};
};

}  // namespace Nimbra::Core::Runtime::Utils
