#pragma once
// The root of the game data: tuning, the spawner's templates, the level description and the stat rows. Read
// once at start-up (GameDataFile::Load) and never saved; the one change at run time is a hero row's ATK
// while a power-up runs.
//
// The owner of the running game's data (the game manager) publishes it with SetCurrent, so that units below
// the flow rooms reach it without naming its owner:
//
//   GameData* data = GameData::Current();   // null until published
//   HeroData* row = data->heroDatas.Find(HeroType::Mage);

#include "game/data/enemy_data_data.h"
#include "game/data/game_config.h"
#include "game/data/hero_data_data.h"
#include "game/data/level_data.h"
#include "game/spawner/object_pooler.h"
#include "platform/scene/fields.h"

namespace Trailblade {

struct GameData {
    GameConfig gameConfig;
    ObjectPooler objectPooler;
    LevelData levelData;
    HeroDataData heroDatas;
    EnemyDataData enemyDatas;

    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("gameConfig", gameConfig);
        v.Field("objectPooler", objectPooler);
        v.Field("levelData", levelData);
        v.Field("heroDatas", heroDatas);
        v.Field("enemyDatas", enemyDatas);
    }

    // The data of the running game; the publisher clears it (nullptr) before the data goes away.
    static GameData* Current() { return current; }
    static void SetCurrent(GameData* data) { current = data; }

private:
    static inline GameData* current = nullptr;
};

}  // namespace Trailblade
