/*
 * Checks the spawner on templates built in code, named after their list and index, so a copy's
 * name tells which slot it came from. The fixture fills the lists and sets up the pool manager,
 * and each test then spawns through the pooler. The tests cover the choice of slot, placement and
 * parenting, the single error line for bad data, and what the pools hold after spawns and returns.
 * Tests may damage the lists freely, since each one gets a new fixture with its own engine and
 * data.
 */
#include "game/spawner/object_pooler.h"

#include <gtest/gtest.h>

#include <string>

#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "game/data/game_data.h"
#include "mechanics/booster/booster_mechanics_components.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "ui/effects/effect.h"
#include "ui/effects/effects_components.h"
#include "units/hero/hero.h"
#include "units/hero/hero_components.h"

namespace Trailblade {
namespace {

using namespace Platform;
using Nimbra::Core::Runtime::Pool::FastPool;
using Nimbra::Core::Runtime::Pool::FastPoolManager;

// Stands in for the arrow component of the archers' room.
class TestBullet : public Behaviour {};

// A spawner whose every list element is a template named after its slot ("effects3"), index 0 left empty,
// published as the running game's data.
class ObjectPoolerTest : public ::testing::Test {
protected:
    ObjectPoolerTest() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
        RegisterBoosterMechanicsComponents();
        RegisterHeroComponents();
        ComponentRegistry::Register<TestBullet>("TestBullet");
        // The pools live with this object; the warm-up test below looks for a pool's source among
        // its children.
        engine.CreateObject("pools")->AddComponent<FastPoolManager>();
        // The counts include the empty slot 0, so 8 gives effects1 to effects7. In the same way
        // there are two bullets and five pets.
        Fill(pooler.effects, "effects", 8, [](SceneObject* t, int i) {
            auto* e = t->AddComponent<Effect>();
            e->effectType = static_cast<EffectType>(i);
            e->time = 1.0f;
        });
        Fill(pooler.bullets, "bullets", 3, [](SceneObject* t, int) { t->AddComponent<TestBullet>(); });
        Fill(pooler.petPrefabs, "petPrefabs", 6, [](SceneObject* t, int) { t->AddComponent<Hero>(); });
        pooler.fireballPrefab = engine.CreateTemplateObject("FireBall");
        pooler.fireballPrefab->AddComponent<FireBall>();
        GameData::SetCurrent(&data);
    }
    // This body runs before the members are destroyed, so the current game data is cleared while
    // `data` still exists.
    ~ObjectPoolerTest() override { GameData::SetCurrent(nullptr); }

    template <class F>
    void Fill(std::vector<Ref<SceneObject>>& list, const std::string& name, int count, F addComponent) {
        // Resizing leaves null references, and the loop starts at 1, so slot 0 stays empty as it
        // is for None.
        list.resize(static_cast<std::size_t>(count));
        for (int i = 1; i < count; ++i) {
            SceneObject* t = engine.CreateTemplateObject(name + std::to_string(i));
            addComponent(t, i);
            list[static_cast<std::size_t>(i)] = t;
        }
    }
    // Passes false where the pooler passes true, so that looking for a pool does not create it.
    FastPool* PoolOf(EffectType type) {
        return FastPoolManager::GetPool(pooler.effects[static_cast<std::size_t>(type)].Get(), false);
    }

    // Members are destroyed in reverse order, so the data with its references to templates goes
    // before the engine that owns them. `pooler` binds to a member of `data` and must stay
    // declared after it.
    Engine engine;
    GameData data;
    ObjectPooler& pooler = data.objectPooler;
};

TEST_F(ObjectPoolerTest, EachValueTakesTheListElementOfItsNumber) {
    const Vector3 at(1.0f, 2.0f, 3.0f);
    for (int i = 1; i <= 7; ++i) {
        Effect* e = pooler.SpawnEffect(static_cast<EffectType>(i), at, nullptr);
        ASSERT_NE(e, nullptr) << i;
        // With start position 0, rfind can match only at the front, so this is a prefix test: the
        // copy's name may have something added after the slot name.
        EXPECT_EQ(e->GetSceneObject()->Name().rfind("effects" + std::to_string(i), 0), 0u) << i;
        EXPECT_EQ(e->GetTransform()->Position(), at);
    }
    for (int i = 1; i <= 2; ++i) {
        TestBullet* b = pooler.SpawnBullet<TestBullet>(static_cast<BulletType>(i), at, nullptr);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->GetSceneObject()->Name().rfind("bullets" + std::to_string(i), 0), 0u) << i;
    }
    for (int i = 1; i <= 5; ++i) {
        Hero* h = pooler.SpawnPet(static_cast<HeroType>(i), at, nullptr);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_EQ(h->GetSceneObject()->Name().rfind("petPrefabs" + std::to_string(i), 0), 0u) << i;
    }
}

TEST_F(ObjectPoolerTest, ClonesAreTopLevelAtThePositionWithTheIdentityRotationOrAdoptedWhereTheyStand) {
    // The template is turned on purpose: the identity rotation expected below can then come only
    // from the spawn, not from the template.
    pooler.bullets[1]->GetTransform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    const Vector3 at(4.0f, 0.5f, -2.0f);
    TestBullet* arrow = pooler.SpawnBullet<TestBullet>(BulletType::HeroArrow, at, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(arrow->GetTransform()->Position(), at);
    EXPECT_EQ(arrow->GetTransform()->Rotation(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(arrow->GetSceneObject()->ActiveInHierarchy());

    SceneObject* holder = engine.CreateObject("holder");
    // Away from the origin, so the two ways of adopting differ: the ball must stay at x = 4, while
    // keeping its local position would move it to x = 14.
    holder->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
    FireBall* ball = pooler.SpawnFireBall(at, holder->GetTransform());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(ball->GetTransform()->Position(), at);
    Effect* fx = pooler.SpawnEffect(EffectType::Blood, at, holder->GetTransform());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(fx->GetTransform()->Position(), at);
}

// None, a value past the end and a template without its component: one error line each, nothing made.
TEST_F(ObjectPoolerTest, BadSlotsSayOneLineAndMakeNothing) {
    pooler.effects.resize(5);  // ends at Blood
    pooler.bullets[2] = engine.CreateTemplateObject("bare arrow");
    pooler.effects[3] = engine.CreateTemplateObject("bare glow");
    pooler.fireballDragonPrefab = nullptr;
    struct Case {
        const char* what;
        std::function<bool(ObjectPooler&)> spawn;  // true when something came back
        const char* line;
    };
    // The cases share one damaged pooler. That works because none of them leaves an object or a
    // pool behind, so their order does not matter.
    const Vector3 at(0.0f);
    const Case cases[] = {
        {"effect None",
         [&](ObjectPooler& p) { return p.SpawnEffect(EffectType::None, at, nullptr) != nullptr; },
         "ObjectPooler: /effects/0: expected a template, found none"},
        {"effect past the end",
         [&](ObjectPooler& p) { return p.SpawnEffect(EffectType::Explosive, at, nullptr) != nullptr; },
         "ObjectPooler: /effects/7: expected a template, found the end of the list (5 elements)"},
        {"effect without its component",
         [&](ObjectPooler& p) { return p.SpawnEffect(EffectType::PowerUp, at, nullptr) != nullptr; },
         "ObjectPooler: template 'bare glow': expected an Effect component, found none"},
        {"bullet None",
         [&](ObjectPooler& p) { return p.SpawnBullet<TestBullet>(BulletType::None, at, nullptr) != nullptr; },
         "ObjectPooler: /bullets/0: expected a template, found none"},
        {"bullet without its component",
         [&](ObjectPooler& p) {
             // Unlike the effect case, a copy is made here first; Take finds no TestBullet on it
             // and has it destroyed. The line says "Bullet" because that label is fixed in
             // SpawnBullet, whatever type the caller asks for.
             return p.SpawnBullet<TestBullet>(BulletType::EnemyArrow, at, nullptr) != nullptr;
         },
         "ObjectPooler: template 'bare arrow': expected a Bullet component, found none"},
        {"pet past the end",
         [&](ObjectPooler& p) { return p.SpawnPet(static_cast<HeroType>(6), at, nullptr) != nullptr; },
         "ObjectPooler: /petPrefabs/6: expected a template, found the end of the list (6 elements)"},
        {"no dragon fireball",
         [&](ObjectPooler& p) { return p.SpawnFireBallDragon<TestBullet>(at, nullptr) != nullptr; },
         "ObjectPooler: /fireballDragonPrefab: expected a template, found none"},
        {"return to None",
         [&](ObjectPooler& p) {
             // The lookup of slot 0 fails before the object is used, so the null never reaches a
             // pool. Nothing is spawned, hence the plain false; the case is about the line.
             p.DestroyEffect(EffectType::None, nullptr);
             return false;
         },
         "ObjectPooler: /effects/0: expected a template, found none"},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, after the bare templates above were made, so only what the
        // spawn itself leaves behind can change the number.
        const std::size_t objects = engine.ObjectCount();
        LogCapture log;
        EXPECT_FALSE(c.spawn(pooler)) << c.what;
        // A frame runs before the checks, so a line logged late or an object made late would be
        // counted too.
        engine.Frame(1.0f / 60.0f);
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error) << c.what;
        EXPECT_EQ(log.Lines()[0].text, c.line) << c.what;
        EXPECT_EQ(engine.ObjectCount(), objects) << c.what;
        // A pool would bring its preloaded copies with it, so a bad slot or template must be
        // turned down before the pool manager is asked.
        EXPECT_TRUE(FastPoolManager::Instance()->Pools().empty()) << c.what;
    }
}

TEST_F(ObjectPoolerTest, TheFirstEffectOfATypeWarmsItsPoolAndReturnsAreReusedLastFirst) {
    Effect* first = pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr);
    ASSERT_NE(first, nullptr);
    FastPool* pool = PoolOf(EffectType::Blood);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Cached(), 4);  // five preloaded, one of them handed out
    SceneObject* source = nullptr;
    // Blood is slot 4, so its template is "effects4"; the pool keeps a source object named after
    // it under the manager, and that object must stay inactive.
    for (Transform* child : FastPoolManager::Instance()->GetTransform()->Children())
        if (child->GetSceneObject()->Name() == "effects4_SceneSource") source = child->GetSceneObject();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->ActiveSelf());

    // The first effect is still out, so the pool has to hand over another copy, which leaves three
    // cached.
    Effect* second = pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr);
    EXPECT_NE(second, first);
    pooler.DestroyEffect(EffectType::Blood, first->GetSceneObject());
    EXPECT_FALSE(first->GetSceneObject()->ActiveSelf());
    // Three preloaded copies wait beside the returned one, so getting `first` back shows that the
    // latest return is handed out first.
    EXPECT_EQ(pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr), first);
}

TEST_F(ObjectPoolerTest, AReturnedPetIsCachedButSpawningStillMakesANewOne) {
    Hero* pet = pooler.SpawnPet(HeroType::Archer, Vector3(0.0f), nullptr);
    ASSERT_NE(pet, nullptr);
    pooler.DestroyPet(HeroType::Archer, pet->GetSceneObject());
    EXPECT_FALSE(pet->GetSceneObject()->ActiveSelf());
    // The pet was a plain clone and no pool existed for its type; DestroyPet made the pool,
    // preloaded it and then added the pet.
    EXPECT_EQ(FastPoolManager::GetPool(pooler.petPrefabs[3].Get(), false)->Cached(),
              6);  // five preloaded + it
    Hero* next = pooler.SpawnPet(HeroType::Archer, Vector3(0.0f), nullptr);
    // Six copies are cached at this point, yet SpawnPet clones the template and leaves them where
    // they are.
    EXPECT_NE(next, pet);
}

}  // namespace
}  // namespace Trailblade
