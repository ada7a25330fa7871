/*
 * Owns the one generator behind Random, built with seed 0 on first use.
 */
#include "platform/random/random.h"

namespace Platform {

RandomGenerator& Random::Shared() {
    static RandomGenerator shared(0);
    return shared;
}

}  // namespace Platform
