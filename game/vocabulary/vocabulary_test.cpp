/*
 * Checks three contracts of the vocabulary: the stored width, sign and named values of ten enums,
 * the hero type a HeroDieEvent brings to its listeners, and the effect of TagExtension on a small
 * object tree. The enum test turns each type into an EnumLayout and compares it with a literal
 * table. The event test goes through the shared EventManager instance, so it takes its listeners
 * off again. The TagExtension test runs an engine frame, since the work is done in Start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/components/core_components.h"
#include "core/event/event_manager.h"
#include "game/vocabulary/ai_state.h"
#include "game/vocabulary/booster_type.h"
#include "game/vocabulary/bullet_type.h"
#include "game/vocabulary/effect_type.h"
#include "game/vocabulary/enemy_state.h"
#include "game/vocabulary/enemy_type.h"
#include "game/vocabulary/fsm_transtion.h"
#include "game/vocabulary/game_state.h"
#include "game/vocabulary/hero_die_event.h"
#include "game/vocabulary/hero_type.h"
#include "game/vocabulary/tag_extension.h"
#include "game/vocabulary/team_type.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

struct EnumLayout {
    const char* name;
    std::size_t size;
    bool isSigned;
    std::string values;  // "Name=value" pairs in declaration order
};

// Takes size and sign from the underlying type and the values from the EnumNames table, not from
// the enumerators, so a wrong number in that table shows up although the enum still compiles.
template <class E>
EnumLayout Layout(const char* name) {
    using U = std::underlying_type_t<E>;
    std::string values;
    for (const Platform::EnumName& n : Platform::EnumNames<E>::Get()) {
        // The space goes before each pair but the first, so BulletType gives "None=0 HeroArrow=1
        // EnemyArrow=2" with none at the end.
        if (!values.empty()) values.append(" ");
        values.append(n.name).append("=").append(std::to_string(n.value));
    }
    return {name, sizeof(U), std::is_signed_v<U>, values};
}

// Widths are part of the stored layout; the names are what data files write.
TEST(GameVocabulary, EnumWidthsAndValues) {
    const EnumLayout expected[] = {
        {"HeroType", 1, false, "None=0 Barbarian=1 Sword=2 Archer=3 Mage=4 Assasin=5"},
        {"EnemyType", 4, true, "None=0 Swordman=1 Archer=2"},
        {"EffectType", 1, false, "None=0 HpReduce=1 Aoe=2 PowerUp=3 Blood=4 BossDie=5 HeroDie=6 Explosive=7"},
        {"BulletType", 1, false, "None=0 HeroArrow=1 EnemyArrow=2"},
        {"BoosterType", 1, false, "None=0 Fireball=1 RestoreHp=2 PowerUp=3"},
        {"GameState", 1, false, "InGame=0 PreGame=1"},
        {"TeamType", 1, false, "Player=0 Enemy=1"},
        {"EnemyState", 1, false, "None=0 Idle=1 Move=2 Chase=3 Attack=4"},
        {"AiState", 4, true, "Idle=0 Move=1 Attack=2"},
        {"FSMTranstion", 4, true, "ToAttack=0 ToIdle=1 ToMove=2"},
    };
    // Same order as the expected table, since the two are compared by index.
    const EnumLayout actual[] = {
        Layout<HeroType>("HeroType"),       Layout<EnemyType>("EnemyType"),
        Layout<EffectType>("EffectType"),   Layout<BulletType>("BulletType"),
        Layout<BoosterType>("BoosterType"), Layout<GameState>("GameState"),
        Layout<TeamType>("TeamType"),       Layout<EnemyState>("EnemyState"),
        Layout<AiState>("AiState"),         Layout<FSMTranstion>("FSMTranstion"),
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i].size, expected[i].size);
        EXPECT_EQ(actual[i].isSigned, expected[i].isSigned);
        EXPECT_EQ(actual[i].values, expected[i].values);
    }
    // These two read the enumerators directly, where the loop saw only the numbers in the name
    // tables.
    EXPECT_EQ(static_cast<int>(HeroType::Archer), 3);
    EXPECT_EQ(static_cast<int>(EffectType::Explosive), 7);
}

// Listeners identify the dead hero by its kind only: every listener hears the kind that was raised.
struct SquadListener {
    std::vector<HeroType> dead;
    void OnHeroDie(const HeroDieEvent& e) { dead.push_back(e.HeroType); }
};

TEST(GameVocabulary, HeroDieEventCarriesTheKindToEveryListener) {
    SquadListener input, enemy;
    EventManager& bus = EventManager::Instance();
    bus.AddListener(&input, &SquadListener::OnHeroDie);
    bus.AddListener(&enemy, &SquadListener::OnHeroDie);
    bus.Raise(HeroDieEvent(HeroType::Archer));
    // With one listener gone, the second raise must reach the other alone: input ends with Archer
    // and Mage, enemy with Archer.
    bus.RemoveListener(&enemy, &SquadListener::OnHeroDie);
    bus.Raise(HeroDieEvent(HeroType::Mage));
    // Both listeners are locals registered by address, so neither may stay on the bus when the
    // test returns.
    bus.RemoveListener(&input, &SquadListener::OnHeroDie);
    EXPECT_EQ(input.dead, (std::vector<HeroType>{HeroType::Archer, HeroType::Mage}));
    EXPECT_EQ(enemy.dead, (std::vector<HeroType>{HeroType::Archer}));
}

TEST(GameVocabulary, TagExtensionLayersActiveShapesAndRemovesItself) {
    Nimbra::Core::Runtime::RegisterCoreComponents();
    Platform::Engine engine;
    Platform::SceneObject* unit = engine.CreateObject("unit");
    unit->AddComponent<Platform::BoxCollider>();
    Platform::SceneObject* limb = engine.CreateObject("limb", unit->GetTransform());
    limb->AddComponent<Platform::BoxCollider>();
    Platform::SceneObject* hidden = engine.CreateObject("hidden", unit->GetTransform());
    hidden->AddComponent<Platform::BoxCollider>();
    // Inactive before the frame, so the search in Start passes over this shape and its object
    // keeps layer 0.
    hidden->SetActive(false);
    auto* tagger = unit->AddComponent<TagExtension>();
    // Set before the first frame, because Start reads it once and then the component is gone.
    tagger->layer = 9;
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(unit->Layer(), 9);
    EXPECT_EQ(limb->Layer(), 9);
    EXPECT_EQ(hidden->Layer(), 0);
    EXPECT_EQ(unit->GetComponent<TagExtension>(), nullptr);
}

}  // namespace
}  // namespace Trailblade
