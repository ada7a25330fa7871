#pragma once
// The hero stats, one row per HeroType in enum order from Barbarian (row 0) to Assasin (row 4).

#include <vector>

#include "game/data/hero_data.h"
#include "game/vocabulary/hero_type.h"

namespace Trailblade {

struct HeroDataData {
    std::vector<HeroData> heroDatas;

    // Row `type - 1`, or null when the list has no row for it (None included).
    HeroData* Find(HeroType type) {
        const auto k = static_cast<std::size_t>(type);
        return k >= 1 && k <= heroDatas.size() ? &heroDatas[k - 1] : nullptr;
    }

    void VisitFields(Platform::FieldVisitor& v) { v.Field("heroDatas", heroDatas); }
};

}  // namespace Trailblade
