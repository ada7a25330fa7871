#pragma once

#include <cstdint>

namespace Nimbra::Core::Runtime::Utils {

// The widest number shown in full by NumberConverter::ToStringN0.
enum class NumberLengthType : std::uint8_t {
    Short = 1,     // 3 digits
    Medium = 2,    // 6 digits
    Long = 3,      // 9 digits
    VeryLong = 4,  // 12 digits
};

}  // namespace Nimbra::Core::Runtime::Utils
