#include "platform/random/random_generator.h"

#include <cmath>
#include <limits>

namespace Platform {
namespace {

static_assert(sizeof(int) == 4, "Range(int, int) assumes 32-bit int");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "identical float draws need IEEE 754 arithmetic");

std::uint64_t SplitMix64(std::uint64_t& x) {
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomGenerator::InitState(std::uint32_t seed) {
    // splitmix64 is a bijection over distinct inputs, so the two words differ and the state is never all
    // zero.
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    state = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
             static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
}

void RandomGenerator::SetState(const State& newState) {
    if (newState == State{}) {
        InitState(0);  // xoshiro would emit zeros forever
        return;
    }
    state = newState;
}

std::uint32_t RandomGenerator::NextUInt() {
    const std::uint32_t result = RotateLeft(state[1] * 5u, 7) * 9u;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

// Multiply-shift with rejection (Lemire): the product's high word is the draw; low words below 2^32 mod bound
// belong to the uneven remainder and are drawn again, which keeps every result equally likely.
std::uint32_t RandomGenerator::Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    std::uint64_t product = std::uint64_t{NextUInt()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{NextUInt()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) return min;
    // Spans up to 2^32 - 1 fit an unsigned 32-bit number; the 64-bit sum is back in int range by
    // construction.
    const std::int64_t low = min;
    const std::int64_t high = max;
    if (min < max) return static_cast<int>(low + Below(static_cast<std::uint32_t>(high - low)));
    return static_cast<int>(low - Below(static_cast<std::uint32_t>(low - high)));
}

float RandomGenerator::Value() {
    // 24 bits fill a float mantissa exactly; the single division is correctly rounded everywhere.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    // In double so that max - min cannot overflow; std::fma rounds once on every platform, where a * b + c
    // may or may not be fused depending on the compiler.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    const auto result = static_cast<float>(std::fma(static_cast<double>(t), span, static_cast<double>(min)));
    // Rounding must not step outside the bounds.
    const float lowest = min < max ? min : max;
    const float highest = min < max ? max : min;
    if (result < lowest) return lowest;
    if (result > highest) return highest;
    return result;
}

}  // namespace Platform
