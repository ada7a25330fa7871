#pragma once
// The enemy stats, one row per EnemyType in enum order from Swordman (row 0).

#include <vector>

#include "game/data/enemy_data.h"
#include "game/vocabulary/enemy_type.h"

namespace Trailblade {

struct EnemyDataData {
    std::vector<EnemyData> enemyDatas;

    // Row `type - 1`, or null when the list has no row for it (None included).
    EnemyData* Find(EnemyType type) {
        const auto k = static_cast<std::int64_t>(type);
        return k >= 1 && k <= static_cast<std::int64_t>(enemyDatas.size())
                   ? &enemyDatas[static_cast<std::size_t>(k - 1)]
                   : nullptr;
    }

    void VisitFields(Platform::FieldVisitor& v) { v.Field("enemyDatas", enemyDatas); }
};

}  // namespace Trailblade
