// Physics on fixed steps of 1/60 s, one per frame: triggers, bodies, layers, ray casts, joints.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/random/random_generator.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

// Time::SetFixedDeltaTime and the Frame calls share this value, so Frames(n) means n steps. A
// longer frame catches up: 4 * kFrame runs four steps in one call.
constexpr float kFrame = 1.0f / 60.0f;

// Records the trigger entries its object receives, by the other object's name.
class TriggerLog : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override {
        // The name is stored as a string before the hook runs, so the record can still be compared
        // after the hook has destroyed the other object.
        entries.push_back(other->GetSceneObject()->Name());
        if (onEnter) onEnter(other);
    }
    std::vector<std::string> entries;
    std::function<void(Collider*)> onEnter;
};

// Fixture shared by the tests here that need a running engine. GoogleTest builds a new one for
// each test, so bodies and objects left by one test do not reach the next. The helpers build
// objects in the member engine, and a test then alternates between changing them and calling
// Frames to let the physics see the change.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        Time::SetFixedDeltaTime(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    SceneObject* Object(const char* name, const Vector3& position, int layer = 0) {
        SceneObject* o = engine.CreateObject(name);
        // Position and layer are set before the caller adds a component, so a collider starts out
        // in its final place and layer.
        o->GetTransform()->SetPosition(position);
        o->SetLayer(layer);
        return o;
    }
    BoxCollider* Box(const char* name, const Vector3& position, const Vector3& size, bool trigger = false,
                     int layer = 0) {
        // No Rigidbody is added, so the box is static; a trigger box therefore needs a moving
        // partner to report an entry.
        auto* box = Object(name, position, layer)->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    // A kinematic sphere, as agents and animated limbs are moved: by their transforms.
    SphereCollider* Mover(const char* name, const Vector3& position, int layer = 0) {
        SceneObject* o = Object(name, position, layer);
        // The body is made kinematic before the collider is added and before a step can run, so
        // gravity has no chance to pull the sphere off its position.
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(0.25f);
        return sphere;
    }
    // The collider first: adding the Rigidbody turns its static body into a dynamic one.
    Rigidbody* Ball(const char* name, const Vector3& position, float radius = 0.5f, int layer = 0) {
        SceneObject* o = Object(name, position, layer);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        return o->AddComponent<Rigidbody>();
    }
    // This writes the transform and nothing else. Overlaps for the new position are worked out in
    // the next step, so a test has to call Frames before it looks at a log.
    static void MoveTo(Collider* c, const Vector3& position) { c->GetTransform()->SetPosition(position); }

    Engine engine;
};

// Triggers
// ------------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerTellsBothObjectsOncePerEntry) {
    // Size 2 puts the faces at -1 and 1. With the mover's radius of 0.25 the two touch while |x|
    // is at most 1.25, so the start at -5 is well outside.
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(2), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    SphereCollider* unit = Mover("unit", {-5, 0, 0});
    auto* unitLog = unit->GetSceneObject()->AddComponent<TriggerLog>();
    Frames(2);
    EXPECT_TRUE(zoneLog->entries.empty());

    MoveTo(unit, {0, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog->entries, std::vector<std::string>{"unit"});
    EXPECT_EQ(unitLog->entries, std::vector<std::string>{"zone"});

    for (float x : {0.2f, 0.4f, -0.3f}) {  // staying inside, moving about, over several frames
        MoveTo(unit, {x, 0, 0});
        Frames(3);
    }
    // Several steps inside one frame must not repeat the entry either; the count stays at 1.
    engine.Frame(4 * kFrame);  // one frame of four steps
    EXPECT_EQ(zoneLog->entries.size(), 1u);

    // Leaving adds nothing to the log, but it has to be seen by a step before the return to 0.5
    // can count as a second entry.
    MoveTo(unit, {5, 0, 0});
    Frames(2);
    EXPECT_EQ(zoneLog->entries.size(), 1u);
    MoveTo(unit, {0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog->entries.size(), 2u);
    EXPECT_EQ(unitLog->entries.size(), 2u);
}

// The unit stands inside the zone for the whole test, so what starts and ends the overlap here is
// the enabled state of the colliders, not movement.
TEST_F(PhysicsTest, DisabledCollidersNeverEnterAndEnablingInsideIsAnEntry) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(2), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    SphereCollider* unit = Mover("unit", {0, 0, 0});
    zone->SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(zoneLog->entries.empty());
    zone->SetEnabled(true);
    // The two switches change over between steps, so no step sees both colliders enabled and the
    // log must stay empty.
    unit->SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(zoneLog->entries.empty());
    unit->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(zoneLog->entries.size(), 1u);
    // Deactivating the whole object for one step ends the overlap just as disabling the collider
    // does, so reactivating it gives the second entry.
    unit->GetSceneObject()->SetActive(false);
    Frames(1);
    unit->GetSceneObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(zoneLog->entries.size(), 2u);
}

TEST_F(PhysicsTest, EntriesOfColliderDisabledByAnEarlierHookAreDropped) {
    // Size 4 puts the faces at -2 and 2, so the later moves to -1 and 1 take both spheres inside
    // in the same step.
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(4), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    SphereCollider* first = Mover("first", {-5, 0, 0});
    SphereCollider* second = Mover("second", {5, 0, 0});
    auto* secondLog = second->GetSceneObject()->AddComponent<TriggerLog>();
    Frames(1);
    // The hook fires while the step's entries are still being handed out. It disables a collider
    // whose own entry is already due, so delivery has to check again before each call.
    zoneLog->onEnter = [&](Collider* other) {
        if (other == first) second->SetEnabled(false);
    };
    MoveTo(first, {-1, 0, 0});
    MoveTo(second, {1, 0, 0});
    Frames(1);  // both enter in one step; the first delivery disables the second before its turn
    EXPECT_EQ(zoneLog->entries, std::vector<std::string>{"first"});
    // The dropped entry is dropped for both sides: the zone does not hear of the second sphere,
    // and the second sphere does not hear of the zone.
    EXPECT_TRUE(secondLog->entries.empty());
}

// Two independent pairs, ten units apart, cover both directions: in the first a hook destroys the
// other object, in the second a hook destroys its own.
TEST_F(PhysicsTest, HooksMayDestroyEitherObject) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(2), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    zoneLog->onEnter = [&](Collider* other) { engine.DestroyImmediate(other->GetSceneObject()); };
    SphereCollider* arrow = Mover("arrow", {0, 0, 0});
    // A Ref tests false once its component is destroyed, whereas a raw pointer would dangle. The
    // logs of the zone and the pit can stay raw pointers because those objects survive.
    const Ref<TriggerLog> arrowLog(arrow->GetSceneObject()->AddComponent<TriggerLog>());
    // The bomb comes before the pit, so it hears first, and blows itself up.
    SphereCollider* bomb = Mover("bomb", {10, 0, 0});
    const Ref<TriggerLog> bombLog(bomb->GetSceneObject()->AddComponent<TriggerLog>());
    bombLog->onEnter = [&](Collider*) { engine.DestroyImmediate(bomb->GetSceneObject()); };
    BoxCollider* pit = Box("pit", {10, 0, 0}, Vector3(2), true);
    auto* pitLog = pit->GetSceneObject()->AddComponent<TriggerLog>();
    Frames(2);
    EXPECT_EQ(zoneLog->entries, std::vector<std::string>{"arrow"});
    EXPECT_FALSE(arrowLog);  // destroyed by the zone's hook before its own turn
    EXPECT_FALSE(bombLog);
    EXPECT_TRUE(pitLog->entries.empty());  // the bomb's collider was gone by the pit's turn
    // Four bodies were created; the arrow and the bomb are gone, which leaves the zone and the
    // pit.
    EXPECT_EQ(engine.Service<PhysicsWorld>().BodyCount(), 2);
}

TEST_F(PhysicsTest, MovingTheCenterAwayAndBackMakesANewEntry) {
    // Half the height is 0.25 and the hero's radius is 0.25, so they touch while their centres are
    // at most 0.5 apart vertically. Lowering the box by 3 clears that by far.
    BoxCollider* spike = Box("spike", {0, 0, 0}, Vector3(1, 0.5f, 1), true);
    auto* spikeLog = spike->GetSceneObject()->AddComponent<TriggerLog>();
    Mover("hero", {0, 0, 0});
    Frames(1);
    ASSERT_EQ(spikeLog->entries.size(), 1u);
    spike->SetCenter(spike->Center() + Vector3(0, -3, 0));  // lowered: nothing on the floor can touch it
    Frames(2);
    ShapePose pose;
    // The object itself has not moved, so the world centre is its position plus the offset: 0 - 3
    // = -3.
    ASSERT_TRUE(spike->WorldShape(pose));
    EXPECT_FLOAT_EQ(pose.center.y, -3.0f);
    EXPECT_EQ(spikeLog->entries.size(), 1u);
    spike->SetCenter(spike->Center() + Vector3(0, 3, 0));
    Frames(1);
    EXPECT_EQ(spikeLog->entries.size(), 2u);
    // The half size drops to 0.05, still around the hero's centre. Changing the shape without
    // ending the overlap must not count as a new entry, so the total stays at 2.
    spike->SetSize(Vector3(0.1f));  // shrunk around its centre: the hero stays inside
    Frames(1);
    EXPECT_EQ(spikeLog->entries.size(), 2u);
}

TEST_F(PhysicsTest, StaticCollidersNeverEnterStaticTriggers) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(2), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    // The wall spans x from 0 to 1, well inside the zone's -1 to 1. The shapes do overlap; what is
    // missing is a Rigidbody on either side.
    Box("wall", {0.5f, 0, 0}, Vector3(1));
    Frames(2);
    EXPECT_TRUE(zoneLog->entries.empty());
}

// Bodies
// ---------------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodyFallsAndLandsOnStaticBox) {
    // The centre at -0.5 with a height of 1 puts the top face at y = 0, so a resting ball's centre
    // sits at its radius. Other tests use the same ground.
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20));
    Rigidbody* ball = Ball("ball", {0, 5, 0});
    Transform* t = ball->GetTransform();
    Frames(30);  // half a second of free fall: 5 - g t^2 / 2
    // The formula gives about 3.77. Stepwise integration adds the speed before the move and so
    // falls about 0.04 further in 30 steps, which the tolerance of 0.1 covers.
    EXPECT_NEAR(t->Position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(ball->Velocity().y, -4.0f);
    // The fall of 4.5 units takes just under a second, so these further 2.5 seconds leave ample
    // time to settle.
    Frames(150);
    EXPECT_NEAR(t->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->Velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(t->Position().x, 0.0f, 1e-3f);

    Rigidbody* stone = Ball("stone", {3, 5, 0});
    // The transform is fetched through the Rigidbody now, because that pointer is dead after the
    // DestroyImmediate below while the object and its transform live on.
    Transform* stoneAt = stone->GetTransform();
    Frames(20);
    const float caught = stoneAt->Position().y;
    engine.DestroyImmediate(stone);  // without its Rigidbody the collider is static scenery
    Frames(30);
    EXPECT_FLOAT_EQ(stoneAt->Position().y, caught);
    // Twenty steps drop the stone by more than half a unit. Without this check the test would also
    // pass for a stone that had not been falling at all.
    EXPECT_LT(caught, 4.5f);
}

// Capsules on boxes get their contacts from our own capsule-box test, whichever of the two Bullet sees first:
// lying, standing, and lying across a beam narrower than the capsule (touching between its ends), each must
// come to rest at its height and fall asleep there, without sinking or jittering.
TEST_F(PhysicsTest, CapsulesComeToRestOnBoxesInEitherPairOrder) {
    // One drop test. The expected height comes from the shapes: lying on the ground it is the
    // radius, 0.2; standing it is half the height, 0.5, since the height includes the caps; on the
    // beam it is the beam's top at 0.5 + 0.5 = 1.0 plus the radius, 1.2.
    struct Case {
        const char* what;
        bool capsuleFirst;
        int direction;  // the capsule's axis
        Vector3 boxCenter;
        Vector3 boxSize;
        float boxTurn;  // degrees about y
        float restY;    // of the capsule's centre
    };
    const Case cases[] = {
        {"lying, capsule first", true, 0, {0, -0.5f, 0}, {20, 1, 20}, 0.0f, 0.2f},
        {"lying, box first", false, 2, {0, -0.5f, 0}, {20, 1, 20}, 0.0f, 0.2f},
        {"standing", false, 1, {0, -0.5f, 0}, {20, 1, 20}, 0.0f, 0.5f},
        {"across a beam", true, 0, {0, 0.5f, 0}, {0.2f, 1, 4}, 0.0f, 1.2f},
        {"across a turned beam", false, 2, {0, 0.5f, 0}, {0.2f, 1, 4}, 90.0f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an engine of its own, so bodies from an earlier case cannot touch or wake
        // the one under test.
        Engine world;
        const auto makeBox = [&] {
            SceneObject* o = world.CreateObject("box");
            o->GetTransform()->SetPosition(c.boxCenter);
            // A turn of 90 degrees lays the beam's long side along x. The capsule of that case
            // points along z, so it still lies across the beam.
            o->GetTransform()->SetEulerAngles({0, c.boxTurn, 0});
            o->AddComponent<BoxCollider>()->SetSize(c.boxSize);
        };
        // The box is made either before or after the capsule, so the creation order of the pair
        // differs between cases while the scene stays the same.
        if (!c.capsuleFirst) makeBox();
        SceneObject* limb = world.CreateObject("limb");
        // The capsule starts 0.3 above its resting height, so it has to land and settle instead of
        // starting out in contact.
        limb->GetTransform()->SetPosition({0, c.restY + 0.3f, 0});
        auto* capsule = limb->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.0f);
        capsule->SetDirection(c.direction);
        Rigidbody* body = limb->AddComponent<Rigidbody>();
        if (c.capsuleFirst) makeBox();
        for (int i = 0; i < 300; ++i) world.Frame(kFrame);
        const Vector3 at = limb->GetTransform()->Position();
        EXPECT_NEAR(at.y, c.restY, 0.02f);
        EXPECT_NEAR(at.x, 0.0f, 0.02f);
        EXPECT_NEAR(at.z, 0.0f, 0.02f);
        // Height alone would miss small jitter. A body that keeps moving does not fall asleep, so
        // this check catches what the 0.02 tolerance lets through.
        EXPECT_TRUE(body->IsSleeping());
    }
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20));
    SceneObject* pusher = Object("pusher", {-3, 0.5f, 0});
    pusher->AddComponent<Rigidbody>()->SetKinematic(true);
    pusher->AddComponent<BoxCollider>();
    // The crate, a sphere of radius 0.5, starts at x = 0, which is exactly where the pusher's
    // centre ends up.
    Rigidbody* crate = Ball("crate", {0, 0.5f, 0});
    Frames(10);
    EXPECT_FLOAT_EQ(pusher->GetTransform()->Position().y, 0.5f);  // no gravity on a kinematic body
    for (int i = 0; i < 60; ++i) {
        // Moving 0.05 per step is 3 units a second, and 60 steps carry the pusher from -3 to 0.
        // The collider's world centre must match that, with no lag and no push back from the
        // crate.
        pusher->GetTransform()->Translate({0.05f, 0, 0});
        Frames(1);
    }
    ShapePose pose;
    ASSERT_TRUE(pusher->GetComponent<BoxCollider>()->WorldShape(pose));
    EXPECT_NEAR(pose.center.x, 0.0f, 1e-4f);
    EXPECT_GT(crate->GetTransform()->Position().x, 0.9f);  // shoved ahead of the pusher's face
}

// A walking unit keeps loose broadphase bounds; entries must still come in the step the shapes meet.
TEST_F(PhysicsTest, SlowMoversEnterInTheStepTheirShapesMeet) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vector3(2), true);
    auto* log = zone->GetSceneObject()->AddComponent<TriggerLog>();
    SphereCollider* unit = Mover("unit", {-2, 0, 0});  // radius 0.25: touches the zone from x = -1.25 on
    Frames(1);
    // Holds the step numbers at which the log grew. The step counter runs on across both walks, so
    // the second entry is counted from the start of the first walk.
    std::vector<int> enteredAt;
    int step = 0;
    const auto walk = [&](float from, float to) {
        // Rounding matters: 4 / 0.02 in floats may land just under 200, and plain truncation would
        // then lose a step.
        const int steps = static_cast<int>(std::lround(std::fabs(to - from) / 0.02f));
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the ends of the walk, not by adding 0.02 again and
            // again, so rounding errors do not pile up and shift the step of entry.
            const float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            MoveTo(unit, {x, 0, 0});
            Frames(1);
            ++step;
            if (log->entries.size() > enteredAt.size()) enteredAt.push_back(step);
        }
    };
    // At step 37 the unit is at -1.26, still 0.01 short of touching. An entry at 37 would mean the
    // loose bounds were taken for the shape, and one at 39 would mean a step was lost.
    walk(-2.0f, 2.0f);  // in at x = -1.24 (step 38), out past x = 1.25
    walk(2.0f, -2.0f);  // back in at x = 1.24 (step 200 + 38)
    EXPECT_EQ(enteredAt, (std::vector<int>{38, 238}));
}

// Kinematic bodies move dynamic ones by their velocity, turning included: a swinging arm bats a ball away.
TEST_F(PhysicsTest, TurningKinematicBodyBatsABall) {
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20));
    SceneObject* arm = Object("arm", {0, 0.5f, 0});
    arm->AddComponent<Rigidbody>()->SetKinematic(true);
    // Half the thickness is 0.1, so the arm's face is at z = 0.1. The ball's near side is at 0.6 -
    // 0.3 = 0.3, so nothing touches until the arm turns.
    arm->AddComponent<BoxCollider>()->SetSize({3.0f, 0.6f, 0.2f});
    Rigidbody* ball = Ball("ball", {1.2f, 0.3f, 0.6f}, 0.3f);
    Frames(30);  // the ball settles on the ground
    float angle = 0.0f;
    for (int i = 0; i < 30; ++i) {  // 3 radians a second, towards the ball (+z at positive x)
        angle += 3.0f * kFrame;
        // A positive turn about y takes +x towards -z, hence the minus sign. Each frame adds 0.05
        // radians, 1.5 in all.
        arm->GetTransform()->SetRotation(glm::angleAxis(-angle, Vector3(0, 1, 0)));
        Frames(1);
    }
    // The arm's tip moves at 3.6 units a second there; standing still, it would only have nudged the ball.
    EXPECT_GT(ball->Velocity().z, 2.0f);
}

TEST_F(PhysicsTest, ImpulsesAndVelocityMoveOnlyDynamicBodies) {
    // Without gravity the distances follow from the set velocities alone and can be checked to
    // 1e-3.
    Physics::SetGravity(Vector3(0));
    Rigidbody* limb = Ball("limb", {0, 0, 0});
    limb->SetMass(2.0f);
    limb->SetKinematic(true);
    // The impulse must be discarded, not kept for later: had it been stored, the speed checked
    // after the switch to dynamic would be 2.5 instead of 1.25.
    limb->AddImpulse({0, 2.5f, 0});
    Frames(5);
    EXPECT_FLOAT_EQ(limb->GetTransform()->Position().y, 0.0f);
    limb->SetKinematic(false);
    limb->AddForce({0, 2.5f, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(limb->Velocity().y, 1.25f);  // a change of momentum: 2.5 / 2 kg
    // A velocity change ignores the mass, so x gains a full 1 unit a second. One second later the
    // limb has moved 1.0 in x and 1.25 in y.
    limb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Frames(60);
    EXPECT_NEAR(limb->GetTransform()->Position().y, 1.25f, 1e-3f);
    EXPECT_NEAR(limb->GetTransform()->Position().x, 1.0f, 1e-3f);

    Rigidbody* arrow = Ball("arrow", {0, 0, 5}, 0.1f);
    arrow->SetVelocity({0, 0, 6});  // projectiles fly at a set velocity
    arrow->SetDrag(0.0f);
    // Half a second at 6 units a second adds 3 to the start at z = 5.
    Frames(30);
    EXPECT_NEAR(arrow->GetTransform()->Position().z, 8.0f, 1e-3f);
}

TEST_F(PhysicsTest, CollisionDetectionOffPassesThroughEverything) {
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20));
    // The zone spans y from 2 to 4, right in the ghost's path, so the empty log shows that
    // triggers are skipped as well as solid contacts.
    BoxCollider* zone = Box("zone", {0, 3, 0}, Vector3(2), true);
    auto* zoneLog = zone->GetSceneObject()->AddComponent<TriggerLog>();
    Rigidbody* ghost = Ball("ghost", {0, 5, 0});
    ghost->SetDetectCollisions(false);
    // In 1.5 seconds free fall covers about 11 units, which takes the ghost from 5 to about -6,
    // far below the ground.
    Frames(90);
    EXPECT_LT(ghost->GetTransform()->Position().y, -2.0f);
    EXPECT_TRUE(zoneLog->entries.empty());
}

TEST_F(PhysicsTest, DynamicChildrenWriteBackAfterTheirParents) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* hips = Ball("hips", {0, 1, 0});
    SceneObject* leg = engine.CreateObject("leg", hips->GetTransform());
    // The local offset puts the leg at the world origin. The spheres have radii 0.5 and 0.2 and
    // are 1 apart, so they do not touch and each keeps its own velocity.
    leg->GetTransform()->SetLocalPosition({0, -1, 0});
    auto* legBody = leg->AddComponent<Rigidbody>();
    leg->AddComponent<SphereCollider>()->SetRadius(0.2f);
    hips->SetVelocity({1, 0, 0});
    legBody->SetVelocity({0, 0, 2});
    Frames(60);
    EXPECT_NEAR(hips->GetTransform()->Position().x, 1.0f, 1e-3f);
    const Vector3 legAt = leg->GetTransform()->Position();
    // Each body owns its world position, so the leg must not ride along with its parent. Were the
    // child written first, the parent's write would then carry it on by that step's 1/60, about
    // 0.017, far over the tolerance.
    EXPECT_NEAR(legAt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(legAt.z, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, ConeTwistJointHoldsALimbAtItsAnchor) {
    Rigidbody* upper = Ball("upper", {0, 2, 0}, 0.2f);
    upper->SetKinematic(true);
    SceneObject* lower = Object("lower", {0, 1, 0});
    auto* body = lower->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    auto* capsule = lower->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.1f);
    capsule->SetHeight(0.8f);
    auto* joint = lower->AddComponent<ConeTwistJoint>();
    joint->SetConnectedBody(upper);
    // The anchor is in the lower limb's space: its centre at y = 1 plus 0.5 gives 1.5 in the
    // world, the point that anchorOffset measures from.
    joint->SetAnchor({0, 0.5f, 0});  // half way between the two
    joint->SetLimits(60, 60, 20);
    Frames(2);
    EXPECT_FALSE(joint->IsBuilt());  // two kinematic limbs need no joint
    // Once one of the two bodies is dynamic the joint has something to hold, and it is built
    // during the following frames.
    body->SetKinematic(false);
    body->AddImpulse({3, 0, 0});
    Frames(120);
    EXPECT_TRUE(joint->IsBuilt());
    // The upper body is kinematic and is not moved, so the anchor should stay where it began. The
    // distance shows how far the joint has let it slip.
    auto anchorOffset = [&] {
        return glm::distance(lower->GetTransform()->TransformPoint(joint->Anchor()), Vector3(0, 1.5f, 0));
    };
    EXPECT_LT(anchorOffset(), 0.05f);
    EXPECT_GT(glm::distance(lower->GetTransform()->Position(), Vector3(0, 1, 0)), 0.05f);  // it swung
    // Without its connected body the limb hangs from the world at the same anchor.
    engine.DestroyImmediate(upper->GetSceneObject());
    // The joint is torn down in the same call that destroys its connected body, with no step
    // between, so it does not hold on to a body that is gone. The next frames build it again.
    EXPECT_FALSE(joint->IsBuilt());
    Frames(60);
    EXPECT_TRUE(joint->IsBuilt());
    EXPECT_LT(anchorOffset(), 0.05f);
}

// Layers
// ---------------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherTouchNorEnter) {
    constexpr int kHero = 8;
    constexpr int kFloor = 9;
    Physics::IgnoreLayerCollision(kHero, kFloor);
    // The pair is set as (hero, floor) and read as (floor, hero): the order of the two layers does
    // not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kFloor, kHero));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kHero, kHero));
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20), false, kFloor);
    Rigidbody* ball = Ball("ball", {0, 2, 0}, 0.5f, kHero);
    BoxCollider* plate = Box("plate", {5, 0, 0}, Vector3(2), true, kFloor);
    auto* plateLog = plate->GetSceneObject()->AddComponent<TriggerLog>();
    SphereCollider* hero = Mover("hero", {5, 0, 0}, kHero);
    Frames(60);
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    EXPECT_TRUE(plateLog->entries.empty());

    Physics::IgnoreLayerCollision(kHero, kFloor, false);
    Frames(1);
    EXPECT_EQ(plateLog->entries.size(), 1u);  // overlapping when the pair was switched back on
    hero->GetSceneObject()->SetLayer(Layers::IgnoreRaycast);  // a layer assignment at run time
    // With the hero's new layer ignored against the floor, the next step ends the overlap. Moving
    // to 5.2 stays within the plate's 4 to 6, so going back to the old layer is what makes the
    // second entry.
    Physics::IgnoreLayerCollision(Layers::IgnoreRaycast, kFloor);
    Frames(1);
    MoveTo(hero, {5.2f, 0, 0});
    hero->GetSceneObject()->SetLayer(kHero);
    Frames(1);
    EXPECT_EQ(plateLog->entries.size(), 2u);

    LogCapture capture;
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{"IgnoreLayerCollision: layers 3 and 32 must be within 0..31"});
}

TEST_F(PhysicsTest, LayerTwoIgnoringItselfAsTheSetUpComponentAsksForIt) {
    Physics::IgnoreLayerCollision(Layers::IgnoreRaycast, Layers::IgnoreRaycast);
    Box("ground", {0, -0.5f, 0}, Vector3(20, 1, 20), false, Layers::IgnoreRaycast);
    Rigidbody* ball = Ball("ball", {0, 2, 0}, 0.5f, Layers::IgnoreRaycast);
    // Layer 2 ignores itself but not the other layers: this ball, on layer 0, must land on the
    // same ground that the first one falls through.
    Rigidbody* other = Ball("other", {3, 2, 0}, 0.5f, 0);
    Frames(90);
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    EXPECT_NEAR(other->GetTransform()->Position().y, 0.5f, 0.05f);
}

// Queries
// --------------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheClosestHitOnTheMaskedLayers) {
    constexpr int kEnemy = 8;
    Layers::SetName(kEnemy, "Enemy");
    // The ray starts at the origin along +z and each box is 1 deep, so a hit lies 0.5 before the
    // box's centre: mist at 1.0, near at 2.5, wall at 4.5 and enemy at 7.5.
    Box("near", {0, 0, 3}, Vector3(1), false, Layers::IgnoreRaycast);
    Box("wall", {0, 0, 5}, Vector3(1));
    Box("enemy", {0, 0, 8}, Vector3(1), false, Layers::NameToLayer("Enemy"));
    Box("mist", {0, 0, 1.5f}, Vector3(1), true);
    Frames(1);
    // One ray cast with its limits and the expected first hit. The layers, the trigger setting and
    // the range each take their turn at deciding the answer; a range of 4.0, for example, ends
    // before the wall at 4.5.
    struct Case {
        const char* name;
        float maxDistance;
        std::uint32_t mask;
        QueryTriggers triggers;
        const char* hit;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"default mask skips layer 2", Physics::Infinity, Physics::DefaultRaycastLayers,
         QueryTriggers::Ignore, "wall", 4.5f},
        {"triggers hit by default", Physics::Infinity, Physics::DefaultRaycastLayers,
         QueryTriggers::UseGlobal, "mist", 1.0f},
        {"every layer", Physics::Infinity, Physics::AllLayers, QueryTriggers::Ignore, "near", 2.5f},
        {"by layer name", Physics::Infinity, Layers::Mask({"Enemy"}), QueryTriggers::Ignore, "enemy", 7.5f},
        {"too short", 4.0f, Physics::DefaultRaycastLayers, QueryTriggers::Ignore, nullptr, 0.0f},
        {"no layers", Physics::Infinity, 0u, QueryTriggers::Collide, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, hit, c.triggers);
        // An assertion that ends the test, since the lines below read the hit's object and must
        // not do so when nothing was found.
        ASSERT_EQ(found, c.hit != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.GetSceneObject()->Name(), c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
        // The normal points back towards the start of the ray, out of the face that was hit.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.name;
    }
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    // The short overload leaves out the range, mask and trigger setting. With the global setting
    // off it passes through the mist and, as layer 2 is masked out, reaches the wall.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.GetSceneObject()->Name(), "wall");
    Layers::SetName(kEnemy, "");
}

TEST_F(PhysicsTest, CollidersLeaveQueriesTheMomentTheyAreDisabled) {
    BoxCollider* wall = Box("wall", {0, 0, 5}, Vector3(1));
    Frames(1);
    RaycastHit hit;
    const Ray ray({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    // No frame runs between the switches and the casts, so the queries have to see the change
    // without the help of a step.
    wall->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    wall->GetSceneObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));  // back at once, without waiting for a step
}

TEST_F(PhysicsTest, ScreenPointRayFromACameraLookingDown) {
    Box("Plane", {0, -0.5f, 0}, Vector3(40, 1, 40));
    Frames(1);
    // Left-handed, as the world is (x right, y up, z forward), with OpenGL's clip depth.
    const Matrix4 view = glm::lookAtLH(Vector3(0, 10, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const Matrix4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1080.0f / 1920.0f, 0.3f, 100.0f);
    const Vector2 viewport(1080, 1920);
    // The middle of the screen looks along the camera's axis, from (0, 10, -10) to the origin. The
    // ground's top is at y = 0, so the ray meets it at the origin itself.
    const Ray center = ScreenPointToRay(viewport * 0.5f, view, projection, viewport);
    EXPECT_NEAR(glm::distance(center.direction, glm::normalize(Vector3(0, -1, 1))), 0.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(center, hit));
    EXPECT_NEAR(glm::distance(hit.point, Vector3(0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(hit.GetSceneObject()->Name(), "Plane");
    // Screen y grows upwards: a point above the centre meets the ground further away.
    ASSERT_TRUE(Physics::Raycast(ScreenPointToRay({540, 1400}, view, projection, viewport), hit));
    EXPECT_GT(hit.point.z, 1.0f);
    // The point is 360 pixels right of the centre, two thirds of the half width, which meets the
    // ground at about x = 3.
    ASSERT_TRUE(Physics::Raycast(ScreenPointToRay({900, 960}, view, projection, viewport), hit));
    EXPECT_GT(hit.point.x, 1.0f);  // the camera looks along +z: screen right is world +x
}

TEST_F(PhysicsTest, OverlapSphereByShapeAndLayer) {
    Box("wall", {2.2f, 0, 0}, Vector3(1));    // face 1.7 from the centre: inside a radius of 2
    Box("far", {2.0f, 2.0f, 0}, Vector3(1));  // bounds overlap, corner 2.12 away: outside
    Box("hidden", {0, 0, 1}, Vector3(1), false, 4);
    Box("zone", {0, -1, 0}, Vector3(1), true);
    Frames(1);
    std::vector<Collider*> found;
    // Reads the current contents of the result list and sorts the names, so the checks do not
    // depend on the order in which colliders are found.
    auto names = [&] {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->GetSceneObject()->Name());
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.0f, Physics::AllLayers, found), 3);
    EXPECT_EQ(names(), std::vector<std::string>({"hidden", "wall", "zone"}));
    // The mask drops layer 4 and with it the hidden box, and ignoring triggers drops the zone. The
    // same list is passed again, so the call must replace the earlier results, not add to them.
    Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1u << 4), found, QueryTriggers::Ignore);
    EXPECT_EQ(names(), std::vector<std::string>{"wall"});
}

// The query index keeps each round core's axis worked out; its answers must still be the exact test's, at the
// edge too: spheres reaching exactly to a collider, and a hair short of it.
TEST_F(PhysicsTest, SphereQueriesAgreeWithTheExactTestAtTheEdge) {
    // A fixed seed gives the same shapes and queries on each run, so a failure can be repeated.
    RandomGenerator random(7);
    std::vector<Collider*> colliders;
    for (int i = 0; i < 40; ++i) {
        SceneObject* o =
            Object("body", {random.Range(-5.0f, 5.0f), random.Range(0.0f, 2.0f), random.Range(-5.0f, 5.0f)});
        o->GetTransform()->SetRotation(
            Math::Euler({random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0.0f}));
        if (i % 3 == 0) {
            o->AddComponent<SphereCollider>()->SetRadius(random.Range(0.1f, 0.6f));
        } else {
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->SetRadius(random.Range(0.1f, 0.5f));
            // The smallest height, 1.0, is twice the largest radius, 0.5, so a capsule is never
            // asked to be shorter than its two caps.
            capsule->SetHeight(random.Range(1.0f, 3.0f));
            capsule->SetDirection(static_cast<int>(random.Below(3)));
        }
        colliders.push_back(o->GetComponent<Collider>());
    }
    Frames(1);
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    std::vector<SphereHit> hits;
    int edges = 0;
    for (int q = 0; q < 60; ++q) {
        const Vector3 center(random.Range(-6.0f, 6.0f), random.Range(-1.0f, 3.0f), random.Range(-6.0f, 6.0f));
        ShapePose target;
        ASSERT_TRUE(colliders[static_cast<std::size_t>(q) % colliders.size()]->WorldShape(target));
        // The distance to the shape's core less the core's radius is the gap to the surface, which
        // is the radius at which the query sphere just touches this collider.
        const float touching = std::sqrt(SqDistanceToCore(center, target)) - CoreRadius(target);
        // A centre on or inside the target has no such edge. Written this way round, the test also
        // skips a value that is not a number.
        if (!(touching > 0.0f)) continue;
        // Three radii for each query: exactly touching, the next smaller float, and one well past
        // the edge that reaches more of the other colliders.
        for (const float radius : {touching, std::nextafter(touching, 0.0f), touching + 0.5f}) {
            // The list is emptied first, so a hit left from the previous radius cannot pass for
            // one of this query.
            hits.clear();
            world.OverlapSphere(center, radius, ~0u, QueryTriggers::Collide, hits);
            const ShapePose sphere = ShapePose::Sphere(center, radius);
            for (Collider* c : colliders) {
                ShapePose shape;
                ASSERT_TRUE(c->WorldShape(shape));
                const bool found = std::any_of(hits.begin(), hits.end(),
                                               [&](const SphereHit& h) { return h.collider == c; });
                // Agreement is checked for all 40 colliders, not just the target, so both missed
                // and extra hits show up.
                EXPECT_EQ(found, ShapesOverlap(sphere, shape)) << "query " << q << ", radius " << radius;
            }
            edges += radius == touching ? 1 : 0;
        }
    }
    // Guards against an empty success: if most centres fell inside their targets, the loop would
    // skip them and check next to nothing.
    EXPECT_GT(edges, 40);  // most queries were exactly at an edge
}

// This uses TEST and not the fixture, because the fixture owns an engine and the case needs none
// to exist.
TEST(PhysicsFacade, WithoutAnEngineLogsAndFindsNothing) {
    // If an engine were still current here, the cast would take the normal path and the rest would
    // prove nothing, so the test stops at once.
    ASSERT_EQ(Engine::Current(), nullptr);
    LogCapture capture;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{"Physics.Raycast: no engine is running"});
}

}  // namespace
}  // namespace Platform
