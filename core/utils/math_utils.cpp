/*
 * Raises an integer to a power with one big-integer multiplication per step of the exponent.
 */
#include "core/utils/math_utils.h"

namespace Nimbra::Core::Runtime::Utils {

mpz_class MathUtils::PowBigInt(int f, int p) {
    mpz_class result = 1;
    const mpz_class factor = f;
    for (int i = 0; i < p; ++i) result *= factor;
    return result;
}

}  // namespace Nimbra::Core::Runtime::Utils
