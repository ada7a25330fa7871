// One frame of a hero fight on the shipped hero templates: five heroes of each kind (25), each in reach of
// its own dummy soldier (25, hit points too many to die), all attacking without pause: AI, sensor reads,
// target choice, attack routines, blows, arrows and lightning. The frame is cut at the engine's stages, so
// the game logic (updates, routines, end-of-frame routines) is reported apart from the animation, physics
// and other engine stages; the attack events (blows, arrow releases) run inside the animation stage and the
// arrows' hits inside the physics stage. Heap allocations per frame are counted in steady state, and
// separately over the frames in which no arrow is made or removed; an arrow, a fresh copy of its template
// each shot, is measured on its own, and so is one blow (a melee hit, a mage's strike) as its event deals it.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/pool/fast_pool_manager.h"
#include "game/components/game_components.h"
#include "game/data/game_data.h"
#include "game/data/game_data_file.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "units/attack/hero_arrow.h"
#include "units/attack/hero_attack_event.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"
#include "units/hero/hero_test_rig.h"

namespace {

using namespace Trailblade;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kKinds[] = {"heroes/barbarian", "heroes/swordman", "heroes/archer", "heroes/mage",
                                  "heroes/assasin"};

// Times the start of every stage of a frame; registered before the engine's own systems, so it runs first
// in each stage.
class StageClock : public Platform::FrameSystem {
public:
    explicit StageClock(Platform::Engine& engine) {
        for (int s = 0; s < static_cast<int>(Platform::FrameStage::Count); ++s)
            engine.AddSystem(static_cast<Platform::FrameStage>(s), this);
    }
    void Step(Platform::FrameStage stage) override { at[static_cast<std::size_t>(stage)] = Clock::now(); }
    double Between(Platform::FrameStage from, Platform::FrameStage to) const {
        return std::chrono::duration<double>(at[static_cast<std::size_t>(to)] -
                                             at[static_cast<std::size_t>(from)])
            .count();
    }
    std::array<Clock::time_point, static_cast<std::size_t>(Platform::FrameStage::Count)> at{};
};

Enemy* DummyEnemy(Platform::Engine& engine, const Platform::Vector3& at) {
    return TestRig::AddDummyEnemy(engine, "Dummy", at, nullptr);
}

// The game data of the shipped file, published; the engine made first so the clock leads every stage.
struct Scene {
    Scene() : clock(engine) {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();
        ok = GameDataFile::Load(GameDataFile::DefaultAsset, data);
        GameData::SetCurrent(&data);
        engine.CreateObject("Pools")
            ->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();  // effects
        Platform::SceneObject* ground = engine.CreateObject("Plane");
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::NavMeshSource>()->size = {80, 0.5f, 80};
        ok = ok && engine.Service<Platform::NavMesh>().Build(*ground);
    }
    ~Scene() { GameData::SetCurrent(nullptr); }

    Platform::Engine engine;
    StageClock clock;
    GameData data;
    bool ok = false;
};

// Five columns of one kind each, five pairs deep; each hero faces its dummy within its reach.
struct Fight : Scene {
    Fight() {
        if (!ok) return;
        for (int k = 0; k < 5; ++k) {
            Platform::SceneObject* prefab = Platform::Resources::Load(kKinds[k]);
            if (prefab == nullptr || prefab->GetComponent<Hero>() == nullptr) {
                ok = false;
                return;
            }
            const HeroType type = prefab->GetComponent<Hero>()->heroType;
            const float reach = type == HeroType::Archer ? 4.0f : type == HeroType::Mage ? 3.5f : 1.0f;
            for (int i = 0; i < 5; ++i) {
                const Platform::Vector3 at(-28.0f + 14.0f * static_cast<float>(k), 0.0f,
                                           -28.0f + 14.0f * static_cast<float>(i));
                Platform::SceneObject* o = engine.Instantiate(prefab, at, Platform::Quaternion(1, 0, 0, 0));
                heroes.push_back(o->GetComponent<Hero>());
                enemies.push_back(DummyEnemy(engine, at + Platform::Vector3(reach, 0, 0)));
            }
        }
        engine.Frame(kStep);  // Start
        for (Enemy* e : enemies) e->Hp = Enemy::MaxHp;
        for (Hero* h : heroes) {
            std::string problem;
            if (!h->CheckSetup(problem)) {
                ok = false;
                Platform::Log::Error(problem);
                return;
            }
        }
        // Set up a few frames apart, so that their blows and arrows do not all fall in the same frames.
        for (std::size_t i = 0; i < heroes.size(); ++i) {
            heroes[i]->SetInfo();
            for (int f = 0; f < 5; ++f) engine.Frame(kStep);
        }
        arrows.reserve(256);
        seen.reserve(256);
    }
    // Frame by frame: whether an arrow was made or removed since the last call.
    bool ArrowChurn() {
        seen.clear();
        for (Platform::SceneObject* o : engine.Roots())
            if (o->GetComponent<HeroArrow>() != nullptr) seen.emplace_back(o);
        bool churn = seen.size() != arrows.size();
        for (std::size_t i = 0; !churn && i < seen.size(); ++i) churn = seen[i] != arrows[i];
        arrows.swap(seen);
        return churn;
    }
    int Attacking() const {
        int n = 0;
        for (Hero* h : heroes)
            n += h->AiBehaviour() != nullptr && h->AiBehaviour()->GetCurrentState() == AiState::Attack;
        return n;
    }

    std::vector<Hero*> heroes;
    std::vector<Enemy*> enemies;
    std::vector<Platform::Ref<Platform::SceneObject>> arrows;
    std::vector<Platform::Ref<Platform::SceneObject>> seen;
};

void BM_HeroFightFrame(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError("the hero templates or the game data did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) {  // warm up: effect pools, lists and sensors at their working sizes
        fight.engine.Frame(kStep);
        fight.ArrowChurn();
    }
    using Platform::FrameStage;
    double logic = 0, animation = 0, physics = 0, other = 0;
    std::uint64_t allocations = 0, quietAllocations = 0;
    std::int64_t frames = 0, quietFrames = 0, churnFrames = 0, attacking = 0;
    std::vector<std::int64_t> hpBefore;
    for (Enemy* e : fight.enemies) hpBefore.push_back(e->Hp);
    for (auto _ : state) {
        const std::uint64_t before = Bench::AllocationCount();
        fight.engine.Frame(kStep);
        const Clock::time_point end = Clock::now();
        const std::uint64_t made = Bench::AllocationCount() - before;
        const StageClock& c = fight.clock;
        // Updates and routines run between the input and animation stages; end-of-frame routines after the
        // draw stage starts (nothing draws here).
        logic +=
            c.Between(FrameStage::Input, FrameStage::Animation) +
            std::chrono::duration<double>(end - c.at[static_cast<std::size_t>(FrameStage::Draw)]).count();
        animation += c.Between(FrameStage::Animation, FrameStage::Navigation);
        physics += c.Between(FrameStage::Physics, FrameStage::Tweens);
        other += c.Between(FrameStage::Navigation, FrameStage::Physics) +
                 c.Between(FrameStage::Tweens, FrameStage::Draw);
        state.PauseTiming();
        allocations += made;
        ++frames;
        if (fight.ArrowChurn()) {
            ++churnFrames;
        } else {
            quietAllocations += made;
            ++quietFrames;
        }
        attacking += fight.Attacking();
        state.ResumeTiming();
    }
    // Damage per second by kind: each kind's five dummies.
    std::array<double, 5> damage{};
    for (std::size_t i = 0; i < fight.enemies.size(); ++i)
        damage[i / 5] += static_cast<double>(hpBefore[i] - fight.enemies[i]->Hp);
    const auto perFrame = [&](double v) { return v / static_cast<double>(frames); };
    state.counters["logic_us"] = perFrame(logic) * 1e6;
    state.counters["animation_us"] = perFrame(animation) * 1e6;
    state.counters["physics_us"] = perFrame(physics) * 1e6;
    state.counters["other_stages_us"] = perFrame(other) * 1e6;
    state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
    state.counters["allocs_per_frame_no_arrow"] =
        quietFrames > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["arrow_frames"] = perFrame(static_cast<double>(churnFrames));
    state.counters["attacking"] = perFrame(static_cast<double>(attacking));
    constexpr const char* names[] = {"dps_barbarian", "dps_swordman", "dps_archer", "dps_mage",
                                     "dps_assasin"};
    for (std::size_t k = 0; k < 5; ++k) state.counters[names[k]] = perFrame(damage[k]) / kStep;
}
BENCHMARK(BM_HeroFightFrame)->Unit(benchmark::kMicrosecond);

// One blow as the attack clip's event deals it (the work that runs inside the animation stage of the fight):
// a melee hit or a mage's strike on a living dummy, its blood effect from the pool included.
void BM_HeroBlow(benchmark::State& state) {
    Scene scene;
    const int kind = static_cast<int>(state.range(0));
    Platform::SceneObject* prefab = scene.ok ? Platform::Resources::Load(kKinds[kind]) : nullptr;
    if (prefab == nullptr) {
        state.SkipWithError("the hero template or the game data did not load");
        return;
    }
    Platform::SceneObject* o = scene.engine.Instantiate(prefab, {0, 0, 0}, Platform::Quaternion(1, 0, 0, 0));
    Hero* hero = o->GetComponent<Hero>();
    Enemy* enemy = DummyEnemy(scene.engine, {1.0f, 0, 0});
    scene.engine.Frame(kStep);
    hero->SetInfo();
    hero->Finder()->canMove = false;
    enemy->Hp = Enemy::MaxHp;
    HeroAttackEvent* events = hero->animalAnimator->GetComponent<HeroAttackEvent>();
    const bool ranged = hero->heroType == HeroType::Mage;
    for (int i = 0; i < 180; ++i) {  // warm up the blood effect's pool at a blow a frame
        hero->targetAtk = enemy;
        ranged ? events->OnRangeAttack() : events->OnMeleeAttack();
        scene.engine.Frame(kStep);
    }
    std::uint64_t allocations = 0;
    std::int64_t blows = 0;
    for (auto _ : state) {
        hero->targetAtk = enemy;
        const std::uint64_t before = Bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        ranged ? events->OnRangeAttack() : events->OnMeleeAttack();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        allocations += Bench::AllocationCount() - before;
        ++blows;
        scene.engine.Frame(kStep);  // a blow a frame: the pooled effects and strikes come back
        if (enemy->Hp < 1000) enemy->Hp = Enemy::MaxHp;
    }
    state.counters["allocs_per_blow"] = static_cast<double>(allocations) / static_cast<double>(blows);
}
BENCHMARK(BM_HeroBlow)->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One arrow's whole life: made from its template at the bow, launched, flying 3 units into a dummy and
// removed at the hit. The allocations are the arrow's own (nothing else in the scene allocates).
void BM_HeroArrowLife(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("the game data did not load");
        return;
    }
    Enemy* enemy = DummyEnemy(scene.engine, {3.0f, 0, 0});
    scene.engine.Frame(kStep);
    enemy->Hp = Enemy::MaxHp;
    const auto shoot = [&] {
        HeroArrow* arrow =
            scene.data.objectPooler.SpawnBullet<HeroArrow>(BulletType::HeroArrow, {0, 1, 0}, nullptr);
        if (arrow == nullptr) return false;
        arrow->SetInfo({1, 0, 0}, 10);
        const Platform::Ref<Platform::SceneObject> alive(arrow->GetSceneObject());
        for (int i = 0; i < 300 && alive; ++i) scene.engine.Frame(kStep);
        return !alive;
    };
    for (int i = 0; i < 20; ++i) shoot();  // warm up: the blood effect's pool, the physics lists
    std::uint64_t allocations = 0, spawnAllocations = 0;
    std::int64_t arrows = 0, frames = 0;
    double spawnSeconds = 0;
    for (auto _ : state) {
        const std::uint64_t before = Bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        HeroArrow* arrow =
            scene.data.objectPooler.SpawnBullet<HeroArrow>(BulletType::HeroArrow, {0, 1, 0}, nullptr);
        if (arrow == nullptr) {
            state.SkipWithError("no arrow template");
            return;
        }
        arrow->SetInfo({1, 0, 0}, 10);
        spawnSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        spawnAllocations += Bench::AllocationCount() - before;
        const Platform::Ref<Platform::SceneObject> alive(arrow->GetSceneObject());
        while (alive && frames < (arrows + 1) * 300) {
            scene.engine.Frame(kStep);
            ++frames;
        }
        allocations += Bench::AllocationCount() - before;
        ++arrows;
    }
    state.counters["allocs_per_arrow"] = static_cast<double>(allocations) / static_cast<double>(arrows);
    state.counters["allocs_at_spawn"] = static_cast<double>(spawnAllocations) / static_cast<double>(arrows);
    state.counters["spawn_us"] = spawnSeconds / static_cast<double>(arrows) * 1e6;
    state.counters["frames_per_arrow"] = static_cast<double>(frames) / static_cast<double>(arrows);
}
BENCHMARK(BM_HeroArrowLife)->Unit(benchmark::kMicrosecond);

}  // namespace
