#pragma once
// Arbitrary-precision helpers (GMP integers).

#include <gmpxx.h>

namespace Nimbra::Core::Runtime::Utils {

class MathUtils {
public:
    // f to the power p by repeated multiplication; 1 when p is 0 or less.
    static mpz_class PowBigInt(int f, int p);
};

}  // namespace Nimbra::Core::Runtime::Utils
