#pragma once
// A seedable pseudo-random stream (xoshiro128** seeded through splitmix64). Everything is explicit integer
// arithmetic plus correctly rounded float steps, so a seed gives the same draws on every platform and
// compiler; replays and headless runs depend on that.

#include <array>
#include <cstdint>

namespace Platform {

class RandomGenerator {
public:
    using State = std::array<std::uint32_t, 4>;

    explicit RandomGenerator(std::uint32_t seed = 0) { InitState(seed); }

    // Seeding
    void InitState(std::uint32_t seed);
    const State& GetState() const { return state; }
    void SetState(const State& newState);  // an all-zero state is invalid and is replaced by InitState(0)

    // Draws
    // Integer in [min, max): the upper bound is excluded, equal bounds give min. Reversed bounds (max < min)
    // give a value in (max, min], i.e. the range mirrored so the first bound is still the included one.
    int Range(int min, int max);
    // Float between the two bounds, both included, in either order.
    float Range(float min, float max);
    // Float in [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float Value();
    // Raw 32 bits; every draw above consumes one or more of these.
    std::uint32_t NextUInt();
    // Unbiased integer in [0, bound); 0 when bound is 0.
    std::uint32_t Below(std::uint32_t bound);

private:
    State state{};
};

}  // namespace Platform
