/*
 * Drives key buttons, plate groups and doors through a running engine in steps of a sixtieth of a
 * second. The fixture builds a floor with a gap in its wall, registers the components and makes
 * its own GameData current. Tests then place templates, teleport heroes onto plates, run frames
 * and read back door yaw, plate height, material and count. One test adds a navigation mesh and
 * walkers to show that the door really blocks the way, and the last checks the messages for bad
 * set-ups.
 */
#include "mechanics/key/key_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/data/game_data.h"
#include "mechanics/key/key_components.h"
#include "mechanics/key/key_horizontal_button.h"
#include "mechanics/key/multi_key_button.h"
#include "mechanics/spike/spike_components.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

using namespace Platform;

constexpr float kStep = 1.0f / 60.0f;

// Folds the angle into the range from -1 up to 359, so a door at rest reads near 0 whichever side
// of the wrap it lands on. A reading of 359.9999 becomes about -0.0001 and passes a tolerance of
// 1e-3, where the raw value would miss by almost a full turn.
float Yaw(const Transform* t) {
    float y = t->LocalEulerAngles().y;
    while (y < -1.0f) y += 360.0f;
    while (y >= 359.0f) y -= 360.0f;
    return y;
}

// Leaves height out, so a walker whose origin sits above or below the goal still counts as having
// arrived.
float DistanceXZ(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// A floor and a wall across it at z = 0 whose 3-unit gap (x from -1.5 to 1.5) the shipped door closes;
// heroes are "Player"-tagged kinematic capsules stepped onto plates by hand.
class KeyDoorTest : public ::testing::Test {
protected:
    KeyDoorTest() {
        RegisterEngineComponents();
        RegisterSpikeComponents();
        RegisterKeyComponents();
        // GoogleTest's fatal ASSERT macros cannot be used in a constructor, so a failed load is
        // recorded here and set-up goes on.
        EXPECT_TRUE(ProjectSettings::Load());
        data.gameConfig.On.Load("game/plate_on");
        data.gameConfig.Off.Load("game/plate_off");
        placed.Load("mechanics/plate_ring");
        GameData::SetCurrent(&data);
        root = engine.CreateObject("Level");
        // Half a unit thick and centred at -0.25, so the top of the floor is at y = 0, the height
        // at which heroes and plates are placed.
        Box("Plane", {0, -0.25f, 0}, {16, 0.5f, 16});
        // Centred at -4.75 and 6.5 wide, this covers x from -8 to -1.5, and its twin covers 1.5 to
        // 8. Together they reach both edges of the 16-unit floor, so the gap is the only way
        // across.
        Box("Wall", {-4.75f, 1, 0}, {6.5f, 2, 0.5f});
        Box("Wall", {4.75f, 1, 0}, {6.5f, 2, 0.5f});
    }
    // The current pointer refers to a member of this fixture and must be cleared before that
    // member dies. `engine` is declared before `data` and so is destroyed after it; code that asks
    // for the current data during engine teardown then finds null and not a dangling pointer.
    ~KeyDoorTest() override { GameData::SetCurrent(nullptr); }

    void Box(const char* name, const Vector3& at, const Vector3& size) {
        SceneObject* o = engine.CreateObject(name, root->GetTransform());
        o->GetTransform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    SceneObject* Place(const char* templateName, const Vector3& at, Transform* parent = nullptr) {
        SceneObject* o =
            engine.Instantiate(Resources::Load(templateName), parent ? parent : root->GetTransform());
        EXPECT_NE(o, nullptr) << templateName;
        // Set after parenting and in world space, so `at` means the same place under the root or
        // under a group's plate node.
        if (o != nullptr) o->GetTransform()->SetPosition(at);
        return o;
    }
    // A key button of the shipped template at `at`, driving the shipped door hung at the gap's left edge,
    // snapped to its starting pose as level set-up does.
    template <class Button>
    Button* KeyAndDoor(const char* templateName, const Vector3& at) {
        Button* key = Place(templateName, at)->template GetComponent<Button>();
        key->door = Place("mechanics/door", {-1.5f, 0, 0})->GetComponent<Door>();
        // Replaces the template's material with one that is neither On nor Off, so a later check
        // can tell a plate the button has coloured from one it left alone.
        key->spikeModel->GetSceneObject()->template GetComponent<MeshRenderer>()->SetMaterial(placed);
        key->TestOff();
        return key;
    }
    // Builds what a plate reacts to: a collider on an object tagged "Player". The body is
    // kinematic, so it stays where a test puts it, and a capsule 1.6 high centred at 0.8 has its
    // foot at the object's origin.
    SceneObject* AddHero(const Vector3& at) {
        SceneObject* o = engine.CreateObject("Hero", root->GetTransform());
        o->GetTransform()->SetPosition(at);
        o->SetTag("Player");
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        CapsuleCollider* body = o->AddComponent<CapsuleCollider>();
        body->SetRadius(0.3f);
        body->SetHeight(1.6f);
        body->SetCenter({0, 0.8f, 0});
        return o;
    }
    PathAgent* Walker(const Vector3& at, const Vector3& to) {
        SceneObject* o = engine.CreateObject("Walker", root->GetTransform());
        o->GetTransform()->SetPosition(at);
        PathAgent* agent = o->AddComponent<PathAgent>();
        agent->destination = to;
        return agent;
    }
    // A fresh contact: onto the plate at `plate`, then well away from it.
    void Step(SceneObject* hero, const Vector3& plate) {
        // Two frames on the plate and one away make 3 frames, or 0.05 s, which the timing in the
        // tests has to allow for. Moving off matters as much as moving on: a hero left standing
        // there would give no new entry on the next call.
        hero->GetTransform()->SetPosition(plate);
        Run(2);
        hero->GetTransform()->SetPosition({6, 0, -6});
        Run(1);
    }
    // Tests the condition after each frame, so at least one frame runs. The default limit of 900
    // frames is 15 seconds of game time; running out returns false, so a walker that never arrives
    // fails the test and does not hang it.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    // Adding 0.5 rounds to the nearest frame: 0.4 s gives 24. A bare cast could give 23 if the
    // division landed just below the whole number.
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }
    static const Material* PlateMaterial(const SpikeButton* key) {
        return key->spikeModel->GetSceneObject()->GetComponent<MeshRenderer>()->GetMaterial(0);
    }

    Engine engine;
    GameData data;
    AssetRef<Material> placed;  // the plate's material as the level placed it
    SceneObject* root = nullptr;
};

// Shut, the door leaves the walker short of the far side; its key opens it and the walker, looking again,
// goes through; pressed once more after the lock-out it shuts, and a new walker stays this side.
TEST_F(KeyDoorTest, ADoorOpenedByItsKeyLetsAWalkerThroughAndShutKeepsThemOut) {
    const Vector3 keyAt(4, 0, -4), start(-4, 0, -4), goal(0, 0, 5);
    KeyButton* key = KeyAndDoor<KeyButton>("mechanics/key_button", keyAt);
    // Built once, with the door already in place and shut. The test never builds it again, so the
    // door's later moves must reach the walkers without a rebuild.
    ASSERT_TRUE(engine.Service<NavMesh>().Build(*root));
    SceneObject* hero = AddHero({6, 0, -6});
    PathAgent* walker = Walker(start, goal);
    // Reaching the end of the path does not mean reaching the goal: a partial path ends at the
    // near side. The checks below tell the two apart by the partial flag and by z staying
    // negative.
    ASSERT_TRUE(RunUntil([&] { return walker->ReachedEndOfPath(); }));
    EXPECT_TRUE(walker->PathIsPartial());
    EXPECT_LT(walker->GetTransform()->Position().z, 0.0f);
    EXPECT_NEAR(Yaw(key->door->GetTransform()), 90.0f, 1e-3f);

    Step(hero, keyAt);
    // Longer than the 0.3-second swing, so the door is read at its final angle and not on the way.
    RunSeconds(0.4f);
    EXPECT_NEAR(Yaw(key->door->GetTransform()), 0.0f, 1e-3f);
    EXPECT_NEAR(key->spikeModel->Position().y, KeyButton::PressedHeight, 1e-4f);
    // The walker gets no new destination here; it has to find the opened way by itself within the
    // 15-second limit.
    ASSERT_TRUE(RunUntil([&] { return DistanceXZ(walker->GetTransform()->Position(), goal) < 0.3f; }));

    // The press is already at least 0.4 s old, so four more seconds put the next step past the
    // lock-out however quickly the walker got through.
    RunSeconds(4.0f);
    Step(hero, keyAt);
    RunSeconds(0.4f);
    EXPECT_NEAR(Yaw(key->door->GetTransform()), 90.0f, 1e-3f);
    EXPECT_NEAR(key->spikeModel->Position().y, KeyButton::RestHeight, 1e-4f);
    PathAgent* late = Walker(start, goal);
    ASSERT_TRUE(RunUntil([&] { return late->ReachedEndOfPath(); }));
    EXPECT_TRUE(late->PathIsPartial());
    RunSeconds(2.0f);  // it looks again now and then: still no way through
    EXPECT_LT(late->GetTransform()->Position().z, 0.0f);
}

// The press cycle of both key buttons: the 4-second lock-out, the door's two angles, the plate's two
// heights, and the plate's material (shown by KeyButton, left as placed by KeyHorizontalButton).
TEST_F(KeyDoorTest, KeyButtonsSwingTheirDoorOncePerLockOut) {
    struct Case {
        const char* what;
        bool horizontal;
        // Compared with the 4-second lock-out: at 2 s the second step is ignored and the door
        // stays pressed, at 5 s it counts and sends everything back.
        float secondStepAt;  // seconds after the first press
        bool pressedAfter;
    };
    const Case cases[] = {
        {"key button, again after 2 s: only the first counts", false, 2.0f, true},
        {"key button, again after 5 s: back to the start", false, 5.0f, false},
        {"horizontal, again after 2 s", true, 2.0f, true},
        {"horizontal, again after 5 s", true, 5.0f, false},
    };
    const Vector3 keyAt(4, 0, -4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyButton* key = c.horizontal
                             ? KeyAndDoor<KeyHorizontalButton>("mechanics/key_horizontal_button", keyAt)
                             : KeyAndDoor<KeyButton>("mechanics/key_button", keyAt);
        const float start = c.horizontal ? 0.0f : 90.0f, pressed = c.horizontal ? 90.0f : 0.0f;
        SceneObject* hero = AddHero({6, 0, -6});
        // One frame passes with the hero off the plate, so the step that follows is a fresh entry.
        Run(1);
        Step(hero, keyAt);
        RunSeconds(0.5f);
        EXPECT_NEAR(Yaw(key->door->GetTransform()), pressed, 1e-3f);
        // Pressing runs IeOff, so the pressed plate of a KeyButton shows the Off material. The
        // horizontal button returns false from ShowsState and keeps `placed`.
        EXPECT_EQ(PlateMaterial(key), c.horizontal ? placed.Get() : data.gameConfig.Off.Get());
        // The 0.55 is the time already used since the first step began: 3 frames in Step (0.05 s)
        // and the 0.5 s run. For a second step at 2 s this waits 1.45 s more.
        RunSeconds(c.secondStepAt - 0.55f);
        Step(hero, keyAt);
        RunSeconds(0.5f);
        EXPECT_NEAR(Yaw(key->door->GetTransform()), c.pressedAfter ? pressed : start, 1e-3f);
        EXPECT_NEAR(key->spikeModel->Position().y,
                    c.pressedAfter ? KeyButton::PressedHeight : KeyButton::RestHeight, 1e-4f);
        const Material* shown = c.pressedAfter ? data.gameConfig.Off.Get() : data.gameConfig.On.Get();
        EXPECT_EQ(PlateMaterial(key), c.horizontal ? placed.Get() : shown);
        // All cases share one engine and one plate position. A button left over from the previous
        // case would be pressed along with the new one, and its door would stand in the same gap.
        engine.DestroyImmediate(key->door->GetSceneObject());
        engine.DestroyImmediate(key->GetSceneObject());
        engine.DestroyImmediate(hero);
    }
}

// Level set-up snaps each key button to its starting pose, whatever pose the template left it in.
TEST_F(KeyDoorTest, TestOffAndTestOnSnapPlateAndDoor) {
    struct Case {
        const char* what;
        bool horizontal;
        float startDoor, pressedDoor;  // degrees about the vertical axis
    };
    const Case cases[] = {{"key button", false, 90.0f, 0.0f}, {"horizontal key button", true, 0.0f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = engine.CreateObject("Key");
        KeyButton* button =
            c.horizontal ? o->AddComponent<KeyHorizontalButton>() : o->AddComponent<KeyButton>();
        SceneObject* plate = engine.CreateObject("plate", o->GetTransform());
        // The height matches neither pose, and x and z are not zero, so the checks below show that
        // Snap changes the height and keeps the other two coordinates.
        plate->GetTransform()->SetPosition({2.0f, 0.4f, -1.0f});
        SceneObject* hinge = engine.CreateObject("hinge");
        // The turned parent shows that Snap sets the local rotation. Setting a world yaw of 90
        // under this hinge would leave a local yaw of 45, and the check would fail.
        hinge->GetTransform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
        SceneObject* door = engine.CreateObject("door", hinge->GetTransform());
        button->spikeModel = plate->GetTransform();
        button->door = door->AddComponent<Door>();

        // No frame runs between the snap and the checks, so the pose has to be in place when the
        // call returns.
        button->TestOff();
        EXPECT_FLOAT_EQ(plate->GetTransform()->Position().y, 0.065f);
        EXPECT_FLOAT_EQ(plate->GetTransform()->Position().x, 2.0f);
        EXPECT_FLOAT_EQ(plate->GetTransform()->Position().z, -1.0f);
        EXPECT_NEAR(door->GetTransform()->LocalEulerAngles().y, c.startDoor, 1e-3f);
        button->TestOn();
        EXPECT_FLOAT_EQ(plate->GetTransform()->Position().y, -0.035f);
        EXPECT_NEAR(door->GetTransform()->LocalEulerAngles().y, c.pressedDoor, 1e-3f);
    }
}

// Three plates of the shipped template and the shipped gate: each plate counts once, whoever steps on it;
// the third opens the gate and sinks every plate out of reach.
TEST_F(KeyDoorTest, APlateGroupOpensItsGateOnlyAfterItsLastPlate) {
    SceneObject* groupObject = engine.CreateObject("Plate Group", root->GetTransform());
    MultiKeyButton* group = groupObject->AddComponent<MultiKeyButton>();
    // Set before the first frame, because the group's Start looks for its plates among this node's
    // children.
    group->keyParent = engine.CreateObject("Plates", groupObject->GetTransform())->GetTransform();
    const Vector3 plates[] = {{-4, 0, -4}, {0, 0, -5}, {4, 0, -4}};
    for (const Vector3& at : plates) Place("mechanics/key_plate", at, group->keyParent.Get());
    group->door = Place("mechanics/gate", {-1.5f, 0, 0})->GetComponent<Door>();
    std::string problem;
    ASSERT_TRUE(group->CheckSetup(problem)) << problem;
    SceneObject* a = AddHero({6, 0, -6});
    SceneObject* b = AddHero({6, 0, -7});
    LogCapture log;
    // Start runs in this frame: it fills `keys` and gives each plate its group. A step taken
    // earlier would meet a plate that still ignores contacts.
    Run(1);
    ASSERT_EQ(group->keys.size(), 3u);
    const Transform* gate = group->door->GetTransform();

    struct Stepping {
        SceneObject* hero;
        int plate;
        int count;  // keyCount after it
    };
    // The first step counts plate 0. The next two land on it again, once with the other hero and
    // once with the same one, and the count stays at 1. Plate 1 then makes it 2, still one short.
    const Stepping steps[] = {{a, 0, 1}, {b, 0, 1}, {a, 0, 1}, {b, 1, 2}};
    for (const Stepping& s : steps) {
        Step(s.hero, plates[s.plate]);
        EXPECT_EQ(group->keyCount, s.count);
    }
    // Over three times as long as a key door needs to swing, so a gate that had wrongly started to
    // open at two plates would show it.
    RunSeconds(1.0f);
    EXPECT_NEAR(Yaw(gate), 0.0f, 1e-3f);
    // The volumes are still at their starting height, so the plates already counted have not been
    // sunk one by one.
    for (const Platform::Ref<KeyChild>& key : group->keys) EXPECT_FLOAT_EQ(key->col->Center().y, 0.25f);

    // The count becomes 3, equal to the number of plates, so this one contact opens the gate and
    // sinks all three.
    Step(a, plates[2]);
    EXPECT_EQ(group->keyCount, 3);
    RunSeconds(0.4f);
    EXPECT_NEAR(Yaw(gate), 90.0f, 1e-3f);
    for (const Platform::Ref<KeyChild>& key : group->keys) {
        // The centre falls from 0.25 to -2.75 in local units, while the visible plate sinks by
        // only 0.1.
        EXPECT_FLOAT_EQ(key->col->Center().y, 0.25f - 3.0f);
        EXPECT_NEAR(key->spikeModel->Position().y, 0.065f - 0.1f, 1e-4f);
        EXPECT_EQ(key->meshRender->GetMaterial(0), data.gameConfig.Off.Get());
    }
    std::vector<std::string> counts;
    // Keeps messages that begin with a positive number and drops the rest, since strtol gives 0
    // for text without one. The exact comparison below then shows that each count was logged once
    // and in order.
    for (const std::string& line : log.Texts(LogLevel::Info))
        if (!line.empty() && std::strtol(line.c_str(), nullptr, 10) > 0) counts.push_back(line);
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3"}));

    // Open for good: the plates are out of reach, even after their 10-second hold.
    RunSeconds(11.0f);
    for (const Vector3& at : plates) Step(b, at);
    EXPECT_EQ(group->keyCount, 3);
    EXPECT_NEAR(Yaw(gate), 90.0f, 1e-3f);
}

// An empty group passes CheckSetup and has zero plates to wait for, yet its count is compared only
// when a plate reports a contact. With no plate to report, the gate stays at 0 degrees even though
// 0 >= 0 would hold.
TEST_F(KeyDoorTest, AGroupWithoutPlatesNeverOpens) {
    MultiKeyButton* group =
        engine.CreateObject("Plate Group", root->GetTransform())->AddComponent<MultiKeyButton>();
    group->keyParent = engine.CreateObject("Plates", group->GetTransform())->GetTransform();
    group->door = Place("mechanics/gate", {-1.5f, 0, 0})->GetComponent<Door>();
    std::string problem;
    EXPECT_TRUE(group->CheckSetup(problem)) << problem;
    SceneObject* hero = AddHero({6, 0, -6});
    Run(1);
    Step(hero, {0, 0, -4});
    RunSeconds(1.0f);
    EXPECT_EQ(group->keyCount, 0);
    EXPECT_NEAR(Yaw(group->door->GetTransform()), 0.0f, 1e-3f);
}

// What a level refuses before it is made, one line naming the field; a key button needs its spike parent
// even with no spikes, and its door.
TEST_F(KeyDoorTest, CheckSetupNamesTheFirstFault) {
    struct Case {
        const char* what;
        // Breaks one thing in a sound set-up and names the object to check, so each message can be
        // traced to a single fault.
        std::function<const char*(KeyButton& key, MultiKeyButton& group)> breakIt;  // returns who to check
        std::string problem;                                                        // empty: accepted
    };
    const Case cases[] = {
        {"whole key button", [](KeyButton&, MultiKeyButton&) { return "key"; }, ""},
        {"whole group", [](KeyButton&, MultiKeyButton&) { return "group"; }, ""},
        {"key button without a spike parent",
         [](KeyButton& k, MultiKeyButton&) {
             k.spikeParent = nullptr;
             return "key";
         },
         "KeyButton.spikeParent: expected a node (it may have no children), found none"},
        {"key button without a door",
         [](KeyButton& k, MultiKeyButton&) {
             k.door = nullptr;
             return "key";
         },
         "KeyButton.door: expected a Door, found none"},
        {"key button without a plate",
         [](KeyButton& k, MultiKeyButton&) {
             k.spikeModel = nullptr;
             return "key";
         },
         "KeyButton.spikeModel: expected the plate's node, found none"},
        {"group without plates' parent",
         [](KeyButton&, MultiKeyButton& g) {
             g.keyParent = nullptr;
             return "group";
         },
         "MultiKeyButton.keyParent: expected the node of the group's plates, found none"},
        {"group without a door",
         [](KeyButton&, MultiKeyButton& g) {
             g.door = nullptr;
             return "group";
         },
         "MultiKeyButton.door: expected a Door, found none"},
        {"a plate without a KeyChild",
         [this](KeyButton&, MultiKeyButton& g) {
             // Added beside a sound plate, so the check has to go past the first child to find the
             // fault.
             engine.CreateObject("Stone", g.keyParent.Get());
             return "group";
         },
         "MultiKeyButton.keyParent: expected a KeyChild on every child, found 'Stone' without one"},
        {"a plate whose volume is solid",
         [](KeyButton&, MultiKeyButton& g) {
             // FindVolume treats a box that is not a trigger as no volume at all, hence "found
             // none" although the collider is there.
             g.keyParent->Children().front()->GetComponent<BoxCollider>()->SetTrigger(false);
             return "group";
         },
         "KeyChild: expected a box trigger volume (BoxCollider, isTrigger) on 'Key Plate', found none"},
        {"a plate whose first child draws nothing",
         [this](KeyButton&, MultiKeyButton& g) {
             // Index 0 pushes the drawn plate to second place. FindRenderer looks at the first
             // child alone, so the renderer behind it does not help.
             engine.CreateObject("Bare", g.keyParent->Children().front())->GetTransform()->SetSiblingIndex(0);
             return "group";
         },
         "KeyChild: expected a MeshRenderer on the first child of 'Key Plate', found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyButton* key = KeyAndDoor<KeyButton>("mechanics/key_button", {4, 0, -4});
        MultiKeyButton* group =
            engine.CreateObject("Group", root->GetTransform())->AddComponent<MultiKeyButton>();
        group->keyParent = engine.CreateObject("Plates", group->GetTransform())->GetTransform();
        Place("mechanics/key_plate", {0, 0, -4}, group->keyParent.Get());
        group->door = key->door;
        // Kept before the case runs, because some cases clear a `door` field and the shared door
        // must still be destroyed afterwards.
        SceneObject* door = key->door->GetSceneObject();
        // Held as a std::string so that the comparison with "key" is by text and not by pointer.
        const std::string who = c.breakIt(*key, *group);
        // Starts empty and is left alone on success, which is why accepted cases expect an empty
        // text.
        std::string problem;
        const bool ok = who == "key" ? key->CheckSetup(problem) : group->CheckSetup(problem);
        EXPECT_EQ(ok, c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        engine.DestroyImmediate(door);
        engine.DestroyImmediate(key->GetSceneObject());
        engine.DestroyImmediate(group->GetSceneObject());
    }
}

}  // namespace
}  // namespace Trailblade
