// Sensors on fixed steps of 1/60 s: range order, filters, drop-out, trigger volumes.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "platform/sensors/range_sensor.h"
#include "platform/sensors/trigger_sensor.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Enemy : public Component {};
class Boss final : public Enemy {};

class SensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        Time::SetFixedDeltaTime(kFrame);
    }
    // A unit as the game has them: a kinematic body with a sphere, moved by its transform.
    template <class Kind = Enemy>
    SceneObject* Unit(const char* name, const Vector3& position, float radius = 0.3f, int layer = 0) {
        SceneObject* o = engine.CreateObject(name);
        o->GetTransform()->SetPosition(position);
        o->SetLayer(layer);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        if constexpr (!std::is_same_v<Kind, void>) o->AddComponent<Kind>();
        return o;
    }
    static std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> names;
        for (const SceneObject* o : objects) names.push_back(o->Name());
        return names;
    }
    using Names_t = std::vector<std::string>;

    Engine engine;
};

TEST_F(SensorTest, RangeSensorListsNearestFirstWithItsFilters) {
    constexpr int kHidden = 6;
    SceneObject* hero = Unit<void>("hero", {0, 0, 0});
    auto* sensor = hero->AddComponent<RangeSensor>();
    sensor->SetRange(5.0f);
    sensor->RequireComponent<Enemy>();
    sensor->SetLayerMask(~(1u << kHidden));
    Unit("far", {0, 0, 3});
    Unit<Boss>("boss", {1, 0, 0});  // a subclass meets the requirement
    Unit("mid", {0, 2, 0})
        ->AddComponent<SphereCollider>()
        ->SetCenter({0, 0.2f, 0});                // two colliders, listed once
    Unit<void>("crate", {0.5f, 0, 0});            // no Enemy
    Unit("outside", {6, 0, 0});                   // beyond the range
    Unit("big", {0, 0, -5.6f}, 0.8f);             // centre beyond the range, shape inside it
    Unit("hidden", {0, 0, 0.5f}, 0.3f, kHidden);  // masked layer
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"boss", "mid", "far", "big"}));
    EXPECT_EQ(sensor->Nearest()->Name(), "boss");

    sensor->SetFilter([](const SceneObject& o) { return o.Name() != "mid"; });
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"boss", "far", "big"}));
    sensor->SetRange(2.5f);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"boss"}));
    sensor->SetRange(0.0f);
    EXPECT_FALSE(sensor->HasDetected());

    LogCapture capture;
    sensor->SetRange(-1.0f);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{"RangeSensor: range -1.000000 must not be negative"});
}

TEST_F(SensorTest, DestroyedAndInactiveObjectsDropOutAtOnce) {
    auto* sensor = engine.CreateObject("tower")->AddComponent<RangeSensor>();
    sensor->SetRange(10.0f);
    SceneObject* a = Unit("a", {1, 0, 0});
    SceneObject* b = Unit("b", {2, 0, 0});
    SceneObject* c = Unit("c", {3, 0, 0});
    Unit("d", {4, 0, 0});
    engine.Frame(kFrame);
    ASSERT_EQ(Names(sensor->Detected()), Names_t({"a", "b", "c", "d"}));
    engine.DestroyImmediate(a);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"b", "c", "d"}));
    b->SetActive(false);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"c", "d"}));
    engine.Destroy(c);  // at the end of the frame
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"c", "d"}));
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"d"}));
    b->SetActive(true);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"b", "d"}));
}

// The sensor remembers which objects carry the required component; adding or removing one must still count.
TEST_F(SensorTest, RequiredComponentAddedOrRemovedAtRunTime) {
    auto* sensor = engine.CreateObject("tower")->AddComponent<RangeSensor>();
    sensor->SetRange(10.0f);
    sensor->RequireComponent<Enemy>();
    SceneObject* recruit = Unit<void>("recruit", {1, 0, 0});
    SceneObject* veteran = Unit("veteran", {2, 0, 0});
    engine.Frame(kFrame);
    ASSERT_EQ(Names(sensor->Detected()), Names_t{"veteran"});
    recruit->AddComponent<Enemy>();
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"recruit", "veteran"}));
    engine.DestroyImmediate(veteran->GetComponent<Enemy>());
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"recruit"});  // at once
    veteran->AddComponent<Boss>();
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"recruit", "veteran"}));
}

TEST_F(SensorTest, RangeSensorFollowsMovingUnitsStepByStep) {
    SceneObject* hero = Unit<void>("hero", {0, 0, 0});
    auto* sensor = hero->AddComponent<RangeSensor>();
    sensor->SetRange(3.0f);
    SceneObject* near = Unit("near", {1, 0, 0});
    SceneObject* walker = Unit("walker", {10, 0, 0});
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"near"});
    walker->GetTransform()->SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"near"});  // physics has not placed it yet
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"walker", "near"}));
    hero->GetTransform()->SetPosition({2, 0, 0});  // the sensor's own move counts at once
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"near", "walker"}));
    near->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"walker"});
    sensor->SetEnabled(false);
    EXPECT_FALSE(sensor->HasDetected());
}

// A unit's attack and detection ranges share one query when both are read every frame; each must still list
// exactly what it would alone, with its own range and its own filter, and a sibling that filters by another
// mask must not be answered from their query.
TEST_F(SensorTest, RangeSensorsOnOneObjectShareAQueryAndKeepTheirOwnLists) {
    SceneObject* hero = Unit<void>("hero", {0, 0, 0});
    const auto range = [&](float r, std::uint32_t mask) {
        auto* s = hero->AddComponent<RangeSensor>();
        s->SetRange(r);
        s->SetLayerMask(mask);
        s->RequireComponent<Enemy>();
        return s;
    };
    constexpr int kOther = 5;
    auto* attack = range(1.5f, 1u);
    auto* detect = range(5.0f, 1u);
    auto* other = range(5.0f, 1u << kOther);
    detect->SetFilter([](const SceneObject& o) { return o.Name() != "skip"; });
    Unit("near", {1, 0, 0});
    Unit("skip", {0, 0, 1.2f});
    Unit("edge", {0, 0, -1.7f}, 0.3f);  // centre beyond the attack range, sphere reaching into it
    SceneObject* runner = Unit("runner", {4, 0, 0});
    Unit("far", {0, 0, 4.5f});
    Unit("masked", {2, 0, 0}, 0.3f, kOther);
    const std::vector<std::pair<Vector3, std::vector<Names_t>>> frames = {
        {{4, 0, 0}, {{"near", "skip", "edge"}, {"near", "edge", "runner", "far"}, {"masked"}}},
        {{1.4f, 0, 0}, {{"near", "skip", "runner", "edge"}, {"near", "runner", "edge", "far"}, {"masked"}}},
        {{0, 0, 6}, {{"near", "skip", "edge"}, {"near", "edge", "far"}, {"masked"}}},
    };
    for (const auto& [at, expected] : frames) {
        runner->GetTransform()->SetPosition(at);
        for (int i = 0; i < 2; ++i) {  // the second frame reads with the siblings known to be read
            engine.Frame(kFrame);
            EXPECT_EQ(Names(attack->Detected()), expected[0]);
            EXPECT_EQ(Names(detect->Detected()), expected[1]);
            EXPECT_EQ(Names(other->Detected()), expected[2]);
        }
    }
    // Read alone (its siblings were read before this step), the detection range lists the same.
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(Names(detect->Detected()), Names_t({"near", "edge", "far"}));
    attack->SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(Names(detect->Detected()), Names_t({"near", "edge", "far"}));
    EXPECT_FALSE(attack->HasDetected());
    attack->SetEnabled(true);  // joins its siblings again
    for (int i = 0; i < 2; ++i) {
        engine.Frame(kFrame);
        EXPECT_EQ(Names(attack->Detected()), Names_t({"near", "skip", "edge"}));
        EXPECT_EQ(Names(detect->Detected()), Names_t({"near", "edge", "far"}));
    }
}

// Range sensors read every frame are all refreshed by the first read after a step. A unit that moves after
// that refresh, before its own read, must still get the list of where it is now; one read now and then, and
// one on a child whose parent moves, too.
TEST_F(SensorTest, SensorsRefreshedTogetherStillAnswerForWhereTheyAreWhenRead) {
    const auto scout = [&](const char* name, const Vector3& at) {
        SceneObject* o = Unit<void>(name, at);
        auto* sensor = o->AddComponent<RangeSensor>();
        sensor->SetRange(2.0f);
        sensor->RequireComponent<Enemy>();
        return sensor;
    };
    RangeSensor* first = scout("first", {0, 0, 0});
    RangeSensor* second = scout("second", {10, 0, 0});
    RangeSensor* rare = scout("rare", {20, 0, 0});
    SceneObject* horse = engine.CreateObject("horse");
    SceneObject* rider = engine.CreateObject("rider");
    rider->GetTransform()->SetParent(horse->GetTransform());
    auto* mounted = rider->AddComponent<RangeSensor>();
    mounted->SetRange(2.0f);
    Unit("a", {1, 0, 0});
    Unit("b", {11, 0, 0});
    Unit("c", {21, 0, 0});
    Unit("d", {31, 0, 0});
    for (int i = 0; i < 2; ++i) {  // read every frame from here on
        engine.Frame(kFrame);
        EXPECT_EQ(Names(first->Detected()), Names_t{"a"});
        EXPECT_EQ(Names(second->Detected()), Names_t{"b"});
        EXPECT_EQ(Names(mounted->Detected()), Names_t({"first", "a"}));
    }
    engine.Frame(kFrame);
    EXPECT_EQ(Names(first->Detected()), Names_t{"a"});  // refreshes the others too
    second->GetTransform()->SetPosition({20.5f, 0, 0});
    EXPECT_EQ(Names(second->Detected()), Names_t{"c"});
    horse->GetTransform()->SetPosition({30, 0, 0});
    EXPECT_EQ(Names(mounted->Detected()), Names_t{"d"});
    EXPECT_EQ(Names(rare->Detected()), Names_t{"c"});  // its first read in four frames
}

// Two range sensors on one object share queries; destroying one must leave the other whole, and destroying
// the object must leave the rest of the engine's sensors whole (the address sanitizer checks the links).
TEST_F(SensorTest, DestroyingASensorOrItsObjectLeavesTheOthersWorking) {
    SceneObject* hero = Unit<void>("hero", {0, 0, 0});
    auto* attack = hero->AddComponent<RangeSensor>();
    attack->SetRange(1.5f);
    auto* detect = hero->AddComponent<RangeSensor>();
    detect->SetRange(5.0f);
    auto* tower = engine.CreateObject("tower")->AddComponent<RangeSensor>();
    tower->SetRange(5.0f);
    Unit("near", {1, 0, 0});
    Unit("far", {4, 0, 0});
    for (int i = 0; i < 2; ++i) {
        engine.Frame(kFrame);
        EXPECT_EQ(Names(attack->Detected()), Names_t{"near"});
        EXPECT_EQ(Names(detect->Detected()), Names_t({"near", "far"}));
        EXPECT_EQ(Names(tower->Detected()), Names_t({"hero", "near", "far"}));
    }
    engine.DestroyImmediate(attack);
    engine.Frame(kFrame);
    EXPECT_EQ(Names(detect->Detected()), Names_t({"near", "far"}));
    engine.DestroyImmediate(hero);
    for (int i = 0; i < 2; ++i) {
        engine.Frame(kFrame);
        EXPECT_EQ(Names(tower->Detected()), Names_t({"near", "far"}));
    }
}

TEST_F(SensorTest, TriggerSensorListsWhatOverlapsItsVolume) {
    SceneObject* breath = engine.CreateObject("breath");
    breath->GetTransform()->SetPosition({0, 0, 2});
    auto* cone = breath->AddComponent<BoxCollider>();
    cone->SetSize({2, 2, 4});
    cone->SetTrigger(true);
    auto* sensor = breath->AddComponent<TriggerSensor>();
    SceneObject* inside = Unit("inside", {0, 0, 3.5f});
    Unit("edge", {1.2f, 0, 1});  // centre outside the box, sphere reaching into it
    Unit("behind", {0, 0, -1});
    SceneObject* spikes = engine.CreateObject("spikes");  // another trigger, overlapping the volume
    spikes->GetTransform()->SetPosition({0, 0, 2});
    spikes->AddComponent<BoxCollider>()->SetTrigger(true);
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()),
              Names_t({"inside", "edge"}));  // 1.5 and 1.56 from the volume's centre
    sensor->SetDetectsTriggers(true);
    EXPECT_EQ(Names(sensor->Detected()), Names_t({"spikes", "inside", "edge"}));
    sensor->SetDetectsTriggers(false);

    inside->GetTransform()->SetPosition({0, 0, 8});
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"edge"});
    breath->GetTransform()->SetPosition({0, 0, 7});  // the volume moves with its object at the next step
    engine.Frame(kFrame);
    EXPECT_EQ(Names(sensor->Detected()), Names_t{"inside"});
    cone->SetEnabled(false);
    EXPECT_FALSE(sensor->HasDetected());
}

}  // namespace
}  // namespace Platform
