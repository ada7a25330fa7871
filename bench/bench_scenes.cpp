/*
 * Builds the scenes that the benchmarks run: animated squads, particle emitters, a full canvas and
 * a walled combat level. The squad and particle builders fill the caller's engine and return,
 * leaving the caller to run the frames. The canvas and the combat level are objects that keep
 * their state and are advanced one frame per call. The combat level shares one seeded random
 * generator and a few counters between its components, so it repeats its choices and can report
 * how much happened. It can also be stepped in parts, to time the crowd, physics or sensor reads
 * alone.
 */
#include "bench/bench_scenes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/fx/particle_system.h"
#include "platform/input/touch_input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/random/random_generator.h"
#include "platform/sensors/range_sensor.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_sprite_library.h"
#include "platform/ui/ui_system.h"

namespace Bench {

using namespace Platform;

namespace {

// Stands in for a unit's attack receiver: the attack routine fires "Attack" again once the clip completes.
class Attacker : public AnimationEventReceiver {
public:
    Attacker() {
        RegisterEvent("OnMeleeAttack", [this] { ++hits; });
        RegisterEvent("OnRangeAttack", [this] { ++hits; });
        // Setting the trigger again on completion keeps the attack loop going; BuildAnimatedSquad
        // sets only the first one. The Animator is looked up when the event fires, so it may be
        // added after this component.
        RegisterEvent("OnAttackComplete", [this] { GetComponent<Animator>()->SetTrigger(attack); });
    }
    // BuildAnimatedSquad hands out this field's address, so the pointer is good only while the
    // component lives.
    int hits = 0;
    // Hashed once at start-up, so the event handler does no string work in the middle of a
    // measured frame.
    static inline const int attack = Animator::StringToHash("Attack");
};

// Both anchors get the same point, so an element is placed by an offset from one point of its
// parent and does not stretch with it.
SceneObject* Element(Engine& engine, const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    SceneObject* o = engine.CreateObject(name, parent);
    RectTransform* rect = RectTransform::Require(o);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

}  // namespace

// When hits is not null it receives the address of the first unit's attack counter, which the
// caller can read after running frames. With a count of zero it is left untouched.
void BuildAnimatedSquad(Engine& engine, int count, int** hits) {
    RegisterEngineComponents();
    for (int i = 0; i < count; ++i) {
        SceneObject* unit = engine.CreateObject("unit");
        SceneObject* body = engine.CreateObject("body", unit->GetTransform());
        for (const char* part : {"head", "arm_l", "arm_r", "leg_l", "leg_r"})
            engine.CreateObject(part, body->GetTransform());
        // Find goes by name, so the part loop above must already have created "arm_r" under the
        // body.
        engine.CreateObject("weapon", body->GetTransform()->Find("arm_r"));
        auto* attacker = unit->AddComponent<Attacker>();
        if (hits != nullptr && i == 0) *hits = &attacker->hits;
        auto* animator = unit->AddComponent<Animator>();
        animator->controller.Load(i % 2 == 0 ? "hero" : "hero_ranged");
        // Unit 0 plays at 0.80 and unit 59 at 1.39, so clip events and transitions spread over the
        // frames instead of falling on the same one.
        animator->speed = 0.8f + 0.01f * static_cast<float>(i);  // out of step with one another
        animator->SetTrigger("Attack");
    }
}

// The returned pointers do not own the systems; the objects belong to the engine and the pointers
// end with it.
std::vector<ParticleSystem*> BuildParticleField(Engine& engine, int count) {
    RegisterEngineComponents();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < count; ++i) {
        SceneObject* object = engine.CreateObject("fx");
        // Kept inactive until every setting and the position are in place, so the system first
        // becomes active fully configured.
        object->SetActive(false);
        auto* s = object->AddComponent<ParticleSystem>();
        // The numbers keep each system near its cap: the burst of 50 plus 100 a second reaches 200
        // after 1.5 s, before the shortest lifetime of 1.8 s is over, and 100 a second times a
        // mean life of 2 s holds about 200.
        s->maxParticles = 200;
        s->rateOverTime = 100.0f;
        s->startLifetime = {1.8f, 2.2f};
        s->startSpeed = {1.0f, 3.0f};
        s->gravityModifier = 0.3f;
        s->shape = ParticleShape::Sphere;
        s->simulationSpace = i % 2 == 0 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        s->colorKeys = {Color{1, 1, 1, 1}, Color{1, 0.5f, 0, 0.8f}, Color{0.2f, 0.2f, 0.2f, 0}};
        s->sizeKeys = {0.5f, 1.0f, 0.2f};
        s->bursts = {{0.0f, 50.0f}};
        object->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        object->SetActive(true);
        systems.push_back(s);
    }
    return systems;
}

// The screen size and the sprite library are shared by the whole process, so only one FullCanvas
// should exist at a time; the destructor of one would take the sprites and size from another. The
// sprites are registered before any image names them.
FullCanvas::FullCanvas(Engine& e) : engine(e) {
    Screen::SetSize(1080, 1920);
    RegisterEngineComponents();
    UiSpriteLibrary::Add("icon", {"ui/icons.png", {0, 0}, {0.5f, 0.5f}, {128, 128}, {64, 64}, {}});
    UiSpriteLibrary::Add("frame", {"ui/frames.png", {0, 0}, {1, 1}, {64, 64}, {32, 32}, {16, 16, 16, 16}});
    SceneObject* root = engine.CreateObject("canvas");
    RectTransform::Require(root);
    root->AddComponent<Canvas>();
    // Six panels of ten graphics: a sliced frame, icons, flat bars; a button and a label on the first five.
    for (int p = 0; p < 6; ++p) {
        SceneObject* panel = Element(engine, "panel", root->GetTransform(), {0.5f, 1.0f},
                                     {0.0f, -150.0f - 300.0f * static_cast<float>(p)}, {1000, 280});
        UiPanel* animated = panel->AddComponent<UiPanel>();
        // The last panel is the one that fades, and it is also the one that gets no button or
        // label.
        if (p == 5) fading = animated;
        for (int g = 0; g < 10; ++g) {
            SceneObject* o = Element(engine, "item", panel->GetTransform(), {0.0f, 0.5f},
                                     {60.0f + 95.0f * static_cast<float>(g), 0.0f}, {90, 90});
            Image* image = o->AddComponent<Image>();
            // Item 0 is the sliced frame, the five odd items are icons and the four other even
            // ones keep no sprite, which makes them the flat bars.
            if (g == 0) {
                image->SetSprite("frame");
                image->SetType(ImageType::Sliced);
            } else if (g % 2 == 1) {
                image->SetSprite("icon");
            }
            if (g == 9 && p < 5) {
                // The handler captures this, so the FullCanvas must stay at its address for as
                // long as a button can be clicked.
                o->AddComponent<Button>()->AddOnClick([this] { ++clicks; });
                SceneObject* text =
                    Element(engine, "label", o->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 60});
                Label* label = text->AddComponent<Label>();
                label->SetText("Level " + std::to_string(p + 1));
                label->SetAlignment(TextAlignment::MiddleCenter);
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        SceneObject* text = Element(engine, "counter", root->GetTransform(), {0.0f, 0.0f},
                                    {150.0f + 200.0f * static_cast<float>(i), 60.0f}, {180, 60});
        text->AddComponent<Label>()->SetText(std::to_string(1000 * (i + 1)) + " gold");
    }
    fading->hideDuration = 1e9f;  // fades for the whole run: colours change every frame, meshes never
    fading->hideEase = Ease::Linear;
    // Called after the duration and ease are set, so that the fade starts with them.
    fading->Hide();
    engine.Service<TouchInput>().Press(1, {540, 30});  // a finger held on the game area, moving every frame
}

// Undoes the process-wide settings only; the canvas objects stay with the engine.
FullCanvas::~FullCanvas() {
    UiSpriteLibrary::Clear();
    Screen::Reset();
}

// The finger moves before the frame runs, so the frame sees the new place. Its x goes from 540 to
// 589 and jumps back every 50 frames. It must use touch 1, the one the constructor pressed.
void FullCanvas::Step(int frame) {
    engine.Service<TouchInput>().Move(1, {540.0f + static_cast<float>(frame % 50), 30.0f});
    engine.Frame(1.0f / 60.0f);
    // The draw list is built here as part of the step, and passing its vertices on stops the
    // compiler from dropping the work as unused.
    benchmark::DoNotOptimize(engine.Service<UiSystem>().BuildDrawList().Vertices().data());
}

// The combat level
// ---------------------------------------------------------------------------------------------------------

namespace {

constexpr float kLevelFrame = 1.0f / 60.0f;  // seconds; one physics step per frame
// The two layers are used as bit positions in the sensors' masks, so they must differ and stay
// below 32.
constexpr int kHeroLayer = 8;
constexpr int kEnemyLayer = 9;
// A dying unit's ragdoll lives 3.5 s, so in a fight one is nearly always falling or settling somewhere.
constexpr int kRagdollPeriod = 210;  // frames between deaths

// A unit's game code: both sensors read every frame, as the units' attack and chase logic does.
class CombatUnit : public Behaviour {
public:
    void Update() override { Think(); }
    // Separate from Update so that ReadSensors can time it without a whole frame. A foe within
    // both ranges counts twice: one 1 m away is in the 1.5 m and the 5 m list. Both sensors must
    // be set first.
    std::size_t Think() {
        found = attack->Detected().size() + detect->Detected().size();
        return found;
    }
    Ref<RangeSensor> attack;
    Ref<RangeSensor> detect;
    std::size_t found = 0;
};

// Walks from one destination to the next; every other one is a floor trigger, so units cross them.
class CombatWalker : public PathAgent {
public:
    // Picking the next destination at once keeps every walker moving, so the crowd's load does not
    // fade during a run.
    void OnTargetReached() override {
        ++*arrivals;
        Next();
    }
    // The flag flips before it is read, so the first call heads for a pad, the second for a free
    // point, and so on. The generator and a non-empty pad list must be set before the call. The
    // free points stay 1 m inside the floor's edges.
    void Next() {
        towardsPad = !towardsPad;
        destination = towardsPad ? (*pads)[random->Below(static_cast<std::uint32_t>(pads->size()))]
                                 : Vector3(random->Range(-14.0f, 14.0f), 0.0f, random->Range(-19.0f, 19.0f));
    }
    RandomGenerator* random = nullptr;
    const std::vector<Vector3>* pads = nullptr;
    std::int64_t* arrivals = nullptr;
    bool towardsPad = false;
};

class CombatPad : public Behaviour {
public:
    // There is no filter here: whatever collider the physics reports as entering is counted.
    void OnTriggerEnter(Collider*) override { ++*entries; }
    std::int64_t* entries = nullptr;
};

// Thrown in an arc from a random point of the floor; thrown again when it meets the ground.
class CombatProjectile : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override {
        // Matches the name BuildStatic gives the floor; renaming that object would end the
        // landings and the new throws. Other contacts are ignored, so the projectile flies on
        // through walls and units.
        if (other->GetSceneObject()->Name() != "Plane") return;
        ++*landings;
        Throw();
    }
    // Every throw has the same speed, 6 sideways and 4 up, and only the heading and start point
    // vary: a heading of 0 gives (6, 4, 0). It sets the velocity outright, so nothing is left of
    // the last flight.
    void Throw() {
        const float heading = random->Range(0.0f, 6.2831853f);
        GetTransform()->SetPosition({random->Range(-10.0f, 10.0f), 1.2f, random->Range(-15.0f, 15.0f)});
        GetComponent<Rigidbody>()->SetVelocity({6.0f * std::cos(heading), 4.0f, 6.0f * std::sin(heading)});
    }
    RandomGenerator* random = nullptr;
    std::int64_t* landings = nullptr;
};

struct Limb {
    // Index in kRagdoll, or -1 for the root. It must be smaller than the limb's own index, because
    // AddRagdoll looks the parent up among the limbs already placed.
    int parent;
    Vector3 position;  // at the drop, relative to the ragdoll's drop point
    int direction;     // the capsule's axis
    float radius;
    float height;
};
// Pelvis, spine, head, two arms of two parts, two legs of two parts; parents first.
constexpr std::array<Limb, 11> kRagdoll{{
    {-1, {0.0f, 1.0f, 0.0f}, 0, 0.15f, 0.40f},
    {0, {0.0f, 1.35f, 0.0f}, 1, 0.15f, 0.50f},
    {1, {0.0f, 1.75f, 0.0f}, 1, 0.12f, 0.30f},
    {1, {-0.40f, 1.5f, 0.0f}, 0, 0.07f, 0.40f},
    {3, {-0.80f, 1.5f, 0.0f}, 0, 0.06f, 0.40f},
    {1, {0.40f, 1.5f, 0.0f}, 0, 0.07f, 0.40f},
    {5, {0.80f, 1.5f, 0.0f}, 0, 0.06f, 0.40f},
    {0, {-0.12f, 0.65f, 0.0f}, 1, 0.08f, 0.45f},
    {7, {-0.12f, 0.2f, 0.0f}, 1, 0.07f, 0.45f},
    {0, {0.12f, 0.65f, 0.0f}, 1, 0.08f, 0.45f},
    {9, {0.12f, 0.2f, 0.0f}, 1, 0.07f, 0.45f},
}};

}  // namespace

// The components hold pointers to this struct's generator, pads and counters, so it must not move
// or go away while they run; CombatLevel keeps it on the heap for its whole life.
struct CombatLevel::State {
    Engine& engine;
    PhysicsWorld& world;
    NavMesh& nav;
    // A fixed seed gives the same choices each time. Pads, units and projectiles draw from it in
    // turn, so one more draw anywhere shifts all the later ones.
    RandomGenerator random{7};
    SceneObject* level = nullptr;
    std::vector<Vector3> pads;  // centres of the floor triggers
    std::vector<Ref<CombatUnit>> units;
    std::vector<Ref<CombatProjectile>> projectiles;
    // In the order of kRagdoll, which Script relies on when it uses one index for both.
    std::vector<Ref<Rigidbody>> limbs;
    std::int64_t frame = 0;
    std::int64_t entries = 0;
    std::int64_t landings = 0;
    std::int64_t arrivals = 0;

    explicit State(Engine& e) : engine(e), world(e.Service<PhysicsWorld>()), nav(e.Service<NavMesh>()) {}

    // Everything is parented to the level object, since BuildNavMesh gathers from there; the level
    // must therefore exist first.
    SceneObject* Box(const char* name, const Vector3& at, const Vector3& size, bool trigger) {
        SceneObject* o = engine.CreateObject(name, level->GetTransform());
        o->GetTransform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return o;
    }

    void BuildStatic() {
        level = engine.CreateObject("Level");
        // One metre thick and centred at -0.5, which puts the walking surface at y = 0, the height
        // the spawns and destinations use.
        Box("Plane", {0, -0.5f, 0}, {30, 1, 40}, false);
        Box("wall", {-15, 1, 0}, {0.5f, 2, 40}, false);
        Box("wall", {15, 1, 0}, {0.5f, 2, 40}, false);
        Box("wall", {0, 1, -20}, {30, 2, 0.5f}, false);
        Box("wall", {0, 1, 20}, {30, 2, 0.5f}, false);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 6; ++k) {
                // Neighbouring walls are turned by a quarter, like a chessboard: the one at (0, 0)
                // is long in x, those at (0, 1) and (1, 0) are long in z.
                const bool across = (i + k) % 2 == 0;
                Box("wall", {-10.0f + 4.0f * static_cast<float>(i), 1, -14.0f + 5.6f * static_cast<float>(k)},
                    across ? Vector3(2.4f, 2, 0.4f) : Vector3(0.4f, 2, 2.4f), false);
            }
        // The triggers sit between the walls, on 30 of the 49 gaps of the grid.
        std::vector<Vector3> gaps;
        // This grid is shifted by half a pitch from the walls: x = -10 for the first wall column
        // lies midway between the gaps at -12 and -8, and z = -14 midway between -16.8 and -11.2.
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < 7; ++k)
                gaps.emplace_back(-12.0f + 4.0f * static_cast<float>(i), 0.0f,
                                  -16.8f + 5.6f * static_cast<float>(k));
        // A partial shuffle: each turn swaps a random one of the gaps not yet used into place i,
        // so no gap is taken twice. The first turn chooses among 49, the last among 20.
        for (std::size_t i = 0; i < 30; ++i) {
            std::swap(gaps[i], gaps[i + random.Below(static_cast<std::uint32_t>(gaps.size() - i))]);
            pads.push_back(gaps[i]);
            Box("pad", gaps[i] + Vector3(0, 0.25f, 0), {1.5f, 0.5f, 1.5f}, true)
                ->AddComponent<CombatPad>()
                ->entries = &entries;
        }
    }

    // The navmesh from the level's static colliders (the physics room's gatherer): the ground is walkable,
    // the walls only block, the triggers are left out.
    void BuildNavMesh(int maxAgents) {
        NavMeshSettings settings;
        settings.maxAgents = maxAgents;
        nav.Build(*level, settings);
    }

    void AddUnit(int index) {
        const int team = index % 2 == 0 ? kHeroLayer : kEnemyLayer;
        // Each team senses only the other: a hero on layer 8 gets the mask 1 << 9 = 512, an enemy
        // on layer 9 gets 256.
        const std::uint32_t foes = 1u << (team == kHeroLayer ? kEnemyLayer : kHeroLayer);
        SceneObject* o = engine.CreateObject("unit");
        o->SetLayer(team);
        NavHit spawn;
        const Vector3 wish(random.Range(-14.0f, 14.0f), 0.0f, random.Range(-19.0f, 19.0f));
        // The random point may lie inside a wall, so the nearest walkable place within 3 m is
        // used; if there is none, the unit starts at the random point itself.
        o->GetTransform()->SetPosition(nav.SamplePosition(wish, 3.0f, spawn) ? spawn.position : wish);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        capsule->SetCenter({0, 0.8f, 0});
        auto* unit = o->AddComponent<CombatUnit>();
        for (auto [range, sensor] : {std::pair(1.5f, &unit->attack), std::pair(5.0f, &unit->detect)}) {
            auto* s = o->AddComponent<RangeSensor>();
            s->SetRange(range);
            s->RequireComponent<CombatUnit>();
            s->SetLayerMask(foes);
            *sensor = s;
        }
        auto* walker = o->AddComponent<CombatWalker>();
        walker->random = &random;
        walker->pads = &pads;
        walker->arrivals = &arrivals;
        // Must come after the generator and pads are set, as it draws from both.
        walker->Next();
        units.emplace_back(unit);
    }

    void AddProjectile() {
        SceneObject* o = engine.CreateObject("fireball");
        o->AddComponent<Rigidbody>();
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(0.15f);
        sphere->SetTrigger(true);
        auto* projectile = o->AddComponent<CombatProjectile>();
        projectile->random = &random;
        projectile->landings = &landings;
        // Comes last because it needs both the rigidbody and the generator.
        projectile->Throw();
        projectiles.emplace_back(projectile);
    }

    void AddRagdoll() {
        std::vector<Transform*> placed;
        for (const Limb& limb : kRagdoll) {
            Transform* parent = limb.parent < 0 ? nullptr : placed[static_cast<std::size_t>(limb.parent)];
            SceneObject* o = engine.CreateObject("limb", parent);
            // The position is set in world space after parenting, so the table can hold offsets
            // from the drop point instead of from each parent.
            o->GetTransform()->SetPosition(RagdollDrop() + limb.position);
            auto* body = o->AddComponent<Rigidbody>();
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->SetRadius(limb.radius);
            capsule->SetHeight(limb.height);
            capsule->SetDirection(limb.direction);
            if (limb.parent >= 0) {
                const Limb& up = kRagdoll[static_cast<std::size_t>(limb.parent)];
                const Vector3 toParent = up.position - limb.position;
                auto* joint = o->AddComponent<ConeTwistJoint>();
                joint->SetConnectedBody(parent->GetSceneObject()->GetComponent<Rigidbody>());
                // The anchor is relative to this limb, which is still unrotated here. For the
                // head, the spine is 0.4 below, so the anchor is (0, -0.2, 0), at height 1.55 in
                // the table's terms.
                joint->SetAnchor(toParent * 0.5f);  // half way to the parent's centre
                // The first axis runs along the line to the parent. All limbs in the table have z
                // = 0, so the second axis is at right angles to it; a limb placed straight ahead
                // of its parent would make the two parallel.
                joint->SetAxes(glm::normalize(toParent), {0, 0, 1});
            }
            placed.push_back(o->GetTransform());
            limbs.emplace_back(body);
        }
    }
    // Lifted by 0.05 so that the feet start clear of the floor: the shins are centred at 0.2 and
    // reach 0.225 down, which leaves 0.025.
    static Vector3 RagdollDrop() { return {0.0f, 0.05f, 0.0f}; }

    // What the level's own scripts do at the start of a frame. Every kRagdollPeriod frames a unit dies
    // where the ragdoll stands: its limbs are put back upright and, a frame later, each is pushed up by the
    // enemies' death impulse.
    void Script() {
        const std::int64_t phase = frame++ % kRagdollPeriod;
        // Only phases 0 and 1 touch the limbs: calls 0 and 1, then 210 and 211, and so on. In the
        // other frames the loop ends at once and physics has the ragdoll to itself.
        for (std::size_t i = 0; i < limbs.size() && phase < 2; ++i) {
            Rigidbody* body = limbs[i].Get();
            if (phase == 0) {
                // Limbs are nested transforms, so moving a parent carries its children along.
                // Going parents first lets each child's own placement come last and stand.
                body->GetTransform()->SetPositionAndRotation(RagdollDrop() + kRagdoll[i].position,
                                                             Quaternion(1, 0, 0, 0));
                // Without clearing both velocities a limb would carry the motion of its last fall
                // into the new one.
                body->SetVelocity(Vector3(0.0f));
                body->SetAngularVelocity(Vector3(0.0f));
            } else {
                body->AddImpulse({0.0f, 3.5f, 0.0f});
            }
        }
        for (const Ref<CombatProjectile>& p : projectiles)
            if (p->GetTransform()->Position().y < -2.0f) p->Throw();  // flew off the floor's edge
    }
};

// The order matters: the walls and pads come before the navmesh, and the navmesh before the units
// that look for their spawn on it. The agent limit leaves room for 8 more than the units, 43 at
// scale 1.
CombatLevel::CombatLevel(Engine& engine, int scale) : state(std::make_unique<State>(engine)) {
    RegisterEngineComponents();
    Time::SetFixedDeltaTime(kLevelFrame);
    State& s = *state;
    s.BuildStatic();
    const int units = 35 * scale;
    s.BuildNavMesh(units + 8);
    for (int i = 0; i < units; ++i) s.AddUnit(i);
    for (int i = 0; i < 10; ++i) s.AddProjectile();
    s.AddRagdoll();
    // 240 frames are 4 s, longer than the 210-frame ragdoll period, so the first repeat of the
    // drop falls within the warm-up too.
    for (int i = 0; i < 240; ++i) Frame();  // paths planned, lists at their sizes, the ragdoll down once
}

// Defined here, where State is a complete type, as the unique_ptr needs that to delete it.
CombatLevel::~CombatLevel() = default;

void CombatLevel::Frame() {
    state->Script();
    state->engine.Frame(kLevelFrame);
}

// For timing single stages: it runs the script and starts the clock's frame but not the engine's.
// Call it before StepCrowd and StepPhysics, so that they work with this frame's time.
void CombatLevel::BeginFrame() {
    state->Script();
    Time::BeginFrame(kLevelFrame);
}

void CombatLevel::StepCrowd() {
    state->nav.Step(FrameStage::Navigation);
}

void CombatLevel::StepPhysics() {
    state->world.Step(FrameStage::Physics);
}

// Calls the units' sensor code directly and returns the sum, which gives a benchmark a result to
// use. It reads what the sensors hold now and does not advance the level.
std::size_t CombatLevel::ReadSensors() {
    std::size_t found = 0;
    for (const Ref<CombatUnit>& unit : state->units) found += unit->Think();
    return found;
}

int CombatLevel::Units() const {
    return static_cast<int>(state->units.size());
}

int CombatLevel::Bodies() const {
    return state->world.BodyCount();
}

// Counts from construction, so the warm-up frames are included; take the difference of two
// readings for a measured stretch. Landings and Arrivals work the same way.
std::int64_t CombatLevel::TriggerEntries() const {
    return state->entries;
}

std::int64_t CombatLevel::Landings() const {
    return state->landings;
}

// One limb awake is enough for true; it turns false only when all of them sleep.
bool CombatLevel::RagdollAwake() const {
    for (const Ref<Rigidbody>& limb : state->limbs)
        if (!limb->IsSleeping()) return true;
    return false;
}

std::int64_t CombatLevel::Arrivals() const {
    return state->arrivals;
}

}  // namespace Bench
