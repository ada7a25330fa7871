#pragma once
// Weighted random choice: a candidate of weight w is drawn with probability w / total. Draws come from the
// engine's shared generator unless SetSeed gave the randomizer a stream of its own. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/utils/weighted_chance.h"
#include "platform/random/random.h"

namespace Nimbra::Core::Runtime::WeightedRandomization {

template <class T>
class WeightedRandomizer {
public:
    // Room for `maxValue` candidates. A non-zero seed reseeds the shared generator (every other user of it
    // sees the new sequence too).
    WeightedRandomizer(int maxValue, int _seed) {
        if (maxValue > 0) elementList.reserve(static_cast<std::size_t>(maxValue));
        if (_seed != 0) Platform::Random::InitState(static_cast<std::uint32_t>(_seed));
    }

    const std::vector<WeightedChance<T>>& ElementList() const { return elementList; }

    // Sets the weight of an existing candidate or appends a new one, then recomputes the running totals.
    void AddOrUpdateValue(T value, int weight) {
        if (WeightedChance<T>* existing = TryGetValue(value))
            existing->SetWeight(weight);
        else
            elementList.emplace_back(std::move(value), weight);
        AdjustWeight();
    }

    void AdjustWeight() {
        totalWeight = 0;
        for (WeightedChance<T>& chance : elementList) {
            totalWeight += chance.Weight();
            chance.SetAdjustedWeight(static_cast<float>(totalWeight));
        }
    }

    int GetWeight(const T& value) const {
        for (const WeightedChance<T>& chance : elementList)
            if (chance.Value() == value) return chance.Weight();
        return 0;
    }

    // The first candidate whose running total exceeds a draw in [0, total); the default value when none does.
    T GetRandom() {
        const int r = own ? own->Range(0, totalWeight) : Platform::Random::Range(0, totalWeight);
        for (const WeightedChance<T>& chance : elementList)
            if (chance.AdjustedWeight() > static_cast<float>(r)) return chance.Value();
        return T{};
    }

    WeightedChance<T>* TryGetValue(const T& value) {
        for (WeightedChance<T>& chance : elementList)
            if (chance.Value() == value) return &chance;
        return nullptr;
    }

    // Empties the list; the total stays, so GetRandom then gives the default value.
    void ClearElementList() { elementList.clear(); }

    // Gives the randomizer a stream of its own, seeded with `seed`, leaving the shared generator alone.
    void SetSeed(int _seed) {
        seed = _seed;
        own.emplace(static_cast<std::uint32_t>(_seed));
    }
    int Seed() const { return seed; }
    int TotalWeight() const { return totalWeight; }

private:
    int seed = 0;
    std::vector<WeightedChance<T>> elementList;
    int totalWeight = 0;
    std::optional<Platform::RandomGenerator> own;
};

}  // namespace Nimbra::Core::Runtime::WeightedRandomization
