// One frame of a level-sized fight made of the shipped templates: the five heroes in a row, 30 soldiers (half
// of them archers) patrolling around them, and the dragon in its attack cycle. Hit points are topped up
// between frames so the fight never ends. The time reported is the game logic of the frame, Update of every
// behaviour and the routines, apart from the engine's stages (animation, navigation, physics, drawing), which
// are given as a counter; so are the heap allocations per frame in steady state and the projectiles loosed
// per frame. Two more benchmarks give the cost of one shot: an archer's arrow and a dragon fireball, each a
// fresh copy of its template, from the spawn to its removal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/timed_game.h"
#include "game/data/game_data.h"
#include "game/flow/game_controller.h"
#include "game/input/input_controller.h"
#include "game/vocabulary/game_tags.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "units/attack/bullet.h"
#include "units/boss/boss.h"
#include "units/boss/fireball_dragon.h"
#include "units/enemy/enemy.h"
#include "units/enemy/enemy_atk_event.h"
#include "units/hero/hero.h"

namespace {

using namespace Trailblade;
using Platform::Vector3;

// The fight, warmed up.
struct Fight : BenchLogic::TimedGame {
    Fight() {
        input = engine.CreateObject("Input")->AddComponent<InputController>();
        input->Dot = engine.CreateTemplateObject("Dot");
        engine.CreateObject("GameController")->AddComponent<GameController>()->inputController = input;

        level = engine.CreateObject("Level");
        Box("Plane", {0, -0.25f, 0}, {16, 0.5f, 28}, "");
        Box("Wall Left", {-8.25f, 0.6f, 0}, {0.5f, 1.2f, 28}, GameTags::Wall);
        Box("Wall Right", {8.25f, 0.6f, 0}, {0.5f, 1.2f, 28}, GameTags::Wall);
        Box("Wall Back", {0, 0.6f, -14.25f}, {17, 1.2f, 0.5f}, GameTags::Wall);
        Box("Wall Front", {0, 0.6f, 14.25f}, {17, 1.2f, 0.5f}, GameTags::Wall);

        const char* kinds[] = {"heroes/barbarian", "heroes/swordman", "heroes/archer", "heroes/mage",
                               "heroes/assasin"};
        std::vector<Platform::Ref<Hero>> squad;
        for (int i = 0; i < 5; ++i)
            if (Platform::SceneObject* o = Place(kinds[i], {-3.0f + 1.5f * static_cast<float>(i), 0, 0}))
                squad.emplace_back(o->GetComponent<Hero>());
        ok = dataLoaded && squad.size() == 5;
        // Five rows of six around the squad, sword and archer in turn, each patrolling two points.
        const float rows[] = {-6.5f, -4.0f, 3.0f, 5.0f, -9.0f};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) {
                const bool archer = (r * 6 + c) % 2 == 1;
                const Vector3 at(-6.25f + 2.5f * static_cast<float>(c), 0, rows[r]);
                Platform::SceneObject* o =
                    Place(archer ? "enemies/soldier_archer" : "enemies/soldier_sword", at, 180.0f);
                Enemy* e = o != nullptr ? o->GetComponent<Enemy>() : nullptr;
                if (e == nullptr) continue;
                Platform::SceneObject* patrol = engine.CreateObject("Patrol", level->GetTransform());
                for (float dx : {-1.0f, 1.0f})
                    engine.CreateObject("Waypoint", patrol->GetTransform())
                        ->GetTransform()
                        ->SetPosition(at + Vector3(dx, 0, 0));
                e->dotListParent = patrol;
                soldiers.emplace_back(e);
            }
        ok = ok && soldiers.size() == 30;
        if (Platform::SceneObject* o = Place("boss/dragon", {0, 0, 7.0f}, 180.0f))
            dragon = o->GetComponent<Boss>();
        ok = ok && dragon;
        ok = ok && engine.Service<Platform::NavMesh>().Build(*level);
        engine.Frame(kStep);  // everything starts
        input->SetHeroInit(squad);
        for (int i = 0; i < 900; ++i) {  // warm up: the fight joined, pools and lists at size
            TopUp();
            Frame();
        }
    }
    void Box(const char* name, const Vector3& at, const Vector3& size, const std::string& tag) {
        Platform::SceneObject* o = engine.CreateObject(name, level->GetTransform());
        o->GetTransform()->SetPosition(at);
        if (!tag.empty()) o->SetTag(tag);
        o->AddComponent<Platform::BoxCollider>()->SetSize(size);
    }
    Platform::SceneObject* Place(const char* name, const Vector3& at, float yaw = 0.0f) {
        Platform::SceneObject* shipped = Platform::Resources::Load(name);
        if (shipped == nullptr) return nullptr;
        return engine.Instantiate(shipped, at, Platform::Math::Euler(Vector3(0, yaw, 0)),
                                  level->GetTransform());
    }
    // Nobody dies: the heroes are topped up to their cap, soldiers and dragon stay far above any damage.
    void TopUp() {
        for (const Platform::Ref<Hero>& hero : input->heros)
            if (Hero* h = hero.Get()) h->Hp = 10000;
        for (const Platform::Ref<Enemy>& e : soldiers)
            if (e) e->Hp = Enemy::MaxHp;
        if (dragon) dragon->Hp = Enemy::MaxHp;
    }
    // How many of `alive` (instance ids, sorted here) are not in `seen`; `seen` becomes `alive`.
    static int Fresh(std::vector<int>& alive, std::vector<int>& seen) {
        std::sort(alive.begin(), alive.end());
        int fresh = 0;
        for (int id : alive) fresh += std::binary_search(seen.begin(), seen.end(), id) ? 0 : 1;
        seen.swap(alive);
        alive.clear();
        return fresh;
    }
    // The arrows and fireballs loosed since the last call.
    void NewShots(int& arrows, int& balls) {
        bullets.clear();
        fireballs.clear();
        engine.FindObjectsOfType(bullets);
        engine.FindObjectsOfType(fireballs);
        for (const Bullet* b : bullets) now.push_back(b->InstanceId());
        arrows = Fresh(now, seenArrows);
        for (const FireballDragon* f : fireballs) now.push_back(f->InstanceId());
        balls = Fresh(now, seenBalls);
    }
    Platform::SceneObject* level = nullptr;
    InputController* input = nullptr;
    std::vector<Platform::Ref<Enemy>> soldiers;
    Platform::Ref<Boss> dragon;
    std::vector<Bullet*> bullets;
    std::vector<FireballDragon*> fireballs;
    std::vector<int> now, seenArrows, seenBalls;
    bool ok = false;
};

void BM_EnemyFightFrame(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError("the fight could not be set up from the shipped templates");
        return;
    }
    fight.bullets.reserve(512);
    fight.fireballs.reserve(64);
    fight.now.reserve(1024);
    fight.seenArrows.reserve(1024);
    fight.seenBalls.reserve(1024);
    int arrows = 0, balls = 0;
    fight.NewShots(arrows, balls);
    std::uint64_t allocations = 0;
    std::uint64_t quietAllocations = 0;  // in frames that spawned no projectile
    std::int64_t frames = 0, quietFrames = 0, arrowShots = 0, fireballShots = 0, chasing = 0, attacking = 0;
    std::int64_t attackStarts = 0;
    std::vector<char> wasAttacking(fight.soldiers.size(), 0);
    double engineSeconds = 0.0;
    for (auto _ : state) {
        fight.TopUp();
        double logic = 0.0, whole = 0.0;
        const std::uint64_t before = Bench::AllocationCount();
        fight.Frame(&logic, &whole);
        const std::uint64_t allocated = Bench::AllocationCount() - before;
        allocations += allocated;
        state.SetIterationTime(logic);
        engineSeconds += whole - logic;
        ++frames;
        fight.NewShots(arrows, balls);
        arrowShots += arrows;
        fireballShots += balls;
        if (arrows + balls == 0) {
            quietAllocations += allocated;
            ++quietFrames;
        }
        for (std::size_t i = 0; i < fight.soldiers.size(); ++i)
            if (const Enemy* e = fight.soldiers[i].Get()) {
                const bool running = e->crtAtk.IsRunning();
                attackStarts += running && !wasAttacking[i] ? 1 : 0;
                wasAttacking[i] = running ? 1 : 0;
                chasing += e->enemyState == EnemyState::Chase || e->enemyState == EnemyState::Move ? 1 : 0;
                attacking += e->enemyState == EnemyState::Attack ? 1 : 0;
            }
    }
    const auto perFrame = [frames](double v) { return v / static_cast<double>(frames); };
    state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
    state.counters["arrows_per_frame"] = perFrame(static_cast<double>(arrowShots));
    state.counters["fireballs_per_frame"] = perFrame(static_cast<double>(fireballShots));
    state.counters["allocs_per_quiet_frame"] =
        static_cast<double>(quietAllocations) / static_cast<double>(std::max<std::int64_t>(quietFrames, 1));
    state.counters["engine_us_per_frame"] = perFrame(engineSeconds * 1e6);
    state.counters["soldier_attack_starts_per_frame"] = perFrame(static_cast<double>(attackStarts));
    state.counters["soldiers_attacking"] = perFrame(static_cast<double>(attacking));
    state.counters["soldiers_walking"] = perFrame(static_cast<double>(chasing));
}
BENCHMARK(BM_EnemyFightFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One shot of `fire` (which spawns a projectile and returns its object) and its removal: allocations of each.
template <class Fire>
void CountShot(benchmark::State& state, Fire&& fire) {
    std::uint64_t allocations = 0, removals = 0;
    for (auto _ : state) {
        const Bench::AllocationScope scope;
        Platform::SceneObject* shot = fire();
        const std::uint64_t spawned = scope.Count();
        if (shot != nullptr) Platform::DestroyImmediate(shot);
        allocations += spawned;
        removals += scope.Count() - spawned;
    }
    state.counters["allocs_per_spawn"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs_per_removal"] =
        static_cast<double>(removals) / static_cast<double>(state.iterations());
}

// One arrow from an archer's fire event (spawn, aim, launch) and its removal.
void BM_EnemyArrowShot(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError("the fight could not be set up from the shipped templates");
        return;
    }
    Enemy* archer = nullptr;
    for (const Platform::Ref<Enemy>& e : fight.soldiers)
        if (e && e->enemyType == EnemyType::Archer) archer = e.Get();
    Hero* target = fight.input->heros.front().Get();
    fight.bullets.reserve(512);
    CountShot(state, [&]() -> Platform::SceneObject* {
        archer->targetAtk = target;
        archer->enemyAtkEvent->OnRangeAttack();
        fight.bullets.clear();
        fight.engine.FindObjectsOfType(fight.bullets);  // the new one is the youngest
        Bullet* arrow = *std::max_element(
            fight.bullets.begin(), fight.bullets.end(),
            [](const Bullet* x, const Bullet* y) { return x->InstanceId() < y->InstanceId(); });
        return arrow->GetSceneObject();
    });
}
BENCHMARK(BM_EnemyArrowShot)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One dragon fireball spawned from its template and removed.
void BM_DragonFireballShot(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError("the fight could not be set up from the shipped templates");
        return;
    }
    CountShot(state, [&]() -> Platform::SceneObject* {
        FireballDragon* ball =
            fight.data.objectPooler.SpawnFireBallDragon<FireballDragon>(Vector3(0, 3, 8), nullptr);
        return ball != nullptr ? ball->GetSceneObject() : nullptr;
    });
}
BENCHMARK(BM_DragonFireballShot)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
