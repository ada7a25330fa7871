#pragma once
// The shared random generator of the game: one stream for everything that does not keep its own. It starts as
// InitState(0); the app reseeds it at start-up (a fixed seed for headless runs and replays). Main thread
// only.

#include <cstdint>

#include "platform/random/random_generator.h"

namespace Platform {

class Random {
public:
    static void InitState(std::uint32_t seed) { Shared().InitState(seed); }
    static int Range(int min, int max) {
        return Shared().Range(min, max);
    }  // [min, max); see RandomGenerator
    static float Range(float min, float max) { return Shared().Range(min, max); }  // both bounds included
    static float Value() { return Shared().Value(); }                              // [0, 1]

    static RandomGenerator& Shared();
};

}  // namespace Platform
