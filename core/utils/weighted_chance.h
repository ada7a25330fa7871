#pragma once

#include <utility>

namespace Nimbra::Core::Runtime::WeightedRandomization {

// One candidate of a weighted draw. AdjustedWeight is the running total of the weights up to and including
// this candidate, kept by WeightedRandomizer::AdjustWeight.
template <class T>
class WeightedChance {
public:
    WeightedChance(T value, int weight) : valueField(std::move(value)), weightField(weight) {}

    const T& Value() const { return valueField; }
    void SetValue(T value) { valueField = std::move(value); }
    int Weight() const { return weightField; }
    void SetWeight(int weight) { weightField = weight; }
    float AdjustedWeight() const { return adjustedWeight; }
    void SetAdjustedWeight(float value) { adjustedWeight = value; }

private:
    T valueField;
    int weightField;
    float adjustedWeight = 0.0f;
};

}  // namespace Nimbra::Core::Runtime::WeightedRandomization
