/*
 * Checks how the engine treats scene objects, largely by journal: a Probe component writes down
 * the hooks it receives, and tests compare that list with the exact order they expect. The
 * fixture's engine is advanced by hand with Frame(kStep), so timing is counted in frames. Take
 * hands over the journal and empties it, so a test can look at the hooks of one step at a time,
 * and entries from its set-up must be taken first. Further tests cover references, destruction,
 * queries, cloning, parenting, scene loads, messages and routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Records every hook it receives into a shared journal as "<name>.<Hook>".
class Probe : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the callback runs, so hooks that the callback sets off appear after
        // "Update" in the journal.
        Note("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("label", label);
        v.Field("other", other);
        v.Field("peer", peer);
        v.Field("list", list);
    }
    void OnFieldsWritten() override {
        ++written;
        // Reads through the reference on purpose: the label is right only if the peer's fields
        // were written before this call, which is what the clone test looks at.
        peerLabel = peer ? peer->label : "";
    }
    void Note(const char* hook) {
        if (journal) journal->push_back(GetSceneObject()->Name() + "." + hook);
    }

    // Shared by all probes, including those the engine makes itself when cloning, which a test
    // could not hand a journal to in time for Awake.
    static inline std::vector<std::string>* journal = nullptr;  // set by the fixture
    std::function<void(Probe*)> onUpdate;
    std::string label;
    Ref<SceneObject> other;
    Ref<Probe> peer;
    std::vector<Ref<SceneObject>> list;
    int written = 0;        // OnFieldsWritten calls
    std::string peerLabel;  // the peer's label at the last one
};

// The same behaviour under its own type, so that it can be registered with a different wake order.
class Early : public Probe {};

// Lists its fields by a state that is not a field, as a faulty component might; a copy starts in mode 0.
class Shifty : public Component {
public:
    void VisitFields(FieldVisitor& v) override {
        v.Field("count", count);
        // Mode 0 lists count and extra. Mode 1 adds a third entry, mode 2 renames the second, and
        // mode 3 keeps its name but makes it a string, so the lists differ in length, name or
        // kind.
        if (mode == 2) {
            v.Field("renamed", extra);
        } else if (mode == 3) {
            v.Field("extra", text);
        } else {
            v.Field("extra", extra);
        }
        if (mode == 1) v.Field("more", extra);
    }
    int mode = 0;
    std::int32_t count = 0;
    std::int32_t extra = 0;
    std::string text;
};

struct SceneFixture : ::testing::Test {
    SceneFixture() {
        Probe::journal = &journal;
        // Runs again for each test, since the test library builds a new fixture every time, so
        // registering a type repeatedly has to be accepted. The -100 makes Early wake ahead of the
        // others.
        ComponentRegistry::Register<Probe>("Probe");
        ComponentRegistry::Register<Early>("Early", -100);
        ComponentRegistry::Register<Shifty>("Shifty");
    }
    // The journal is declared after the engine and so is destroyed before it. Clearing the pointer
    // first keeps hooks that run while the engine shuts down from writing into a dead vector.
    ~SceneFixture() override { Probe::journal = nullptr; }
    Probe* Add(SceneObject* o) { return o->AddComponent<Probe>(); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    Engine engine;
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(SceneFixture, LifecycleOrderOverActivationChanges) {
    SceneObject* a = engine.CreateObject("a");
    Add(a);
    // Awake and OnEnable run inside AddComponent on an active object; Start waits for the next
    // frame.
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
    a->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"a.OnDisable"}));
    engine.Frame(kStep);
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"a.OnEnable", "a.Update", "a.LateUpdate"}));  // Start runs once only
    engine.Destroy(a);
    EXPECT_TRUE(Take().empty());  // not before the end of the frame
    engine.Frame(kStep);
    // The scheduled object still gets its updates in its last frame, and only then the two closing
    // hooks.
    EXPECT_EQ(Take(), (Strings{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(SceneFixture, InactiveParentDefersAwakeAndPropagatesInHierarchyOrder) {
    SceneObject* root = engine.CreateObject("root");
    root->SetActive(false);
    // Made under an inactive root, the children are inactive in the hierarchy although their own
    // flags are on, so adding probes to them wakes nothing.
    SceneObject* child = engine.CreateObject("child", root->GetTransform());
    SceneObject* grandchild = engine.CreateObject("grand", child->GetTransform());
    SceneObject* sibling = engine.CreateObject("sibling", root->GetTransform());
    Add(root);
    Add(child);
    Add(grandchild);
    Add(sibling);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    EXPECT_TRUE(grandchild->ActiveSelf());

    root->SetActive(true);
    // Depth first, with the child's subtree finished before the sibling, and Awake directly
    // followed by OnEnable for each component. Later activations bring OnEnable alone.
    EXPECT_EQ(Take(), (Strings{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "grand.Awake",
                               "grand.OnEnable", "sibling.Awake", "sibling.OnEnable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"root.OnDisable", "child.OnDisable", "grand.OnDisable", "sibling.OnDisable"}));

    // A child switched off on its own stays off when the parent comes back.
    child->SetActive(false);
    root->SetActive(true);
    // The child's own flag is off, which also holds back the grandchild below it; the sibling is
    // not affected.
    EXPECT_EQ(Take(), (Strings{"root.OnEnable", "sibling.OnEnable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
}

TEST_F(SceneFixture, WakeOrderRunsLowerOrdersFirstInABatch) {
    SceneObject* parent = engine.CreateObject("p");
    parent->SetActive(false);
    Add(parent);
    SceneObject* e = engine.CreateObject("e", parent->GetTransform());
    e->AddComponent<Early>();
    Take();
    parent->SetActive(true);
    // By hierarchy p would come first. Both wake in one batch, though, so the lower order of Early
    // decides, and e gets Awake and OnEnable before p gets either.
    EXPECT_EQ(Take(), (Strings{"e.Awake", "e.OnEnable", "p.Awake", "p.OnEnable"}));
}

TEST_F(SceneFixture, FrameOrderStartsUpdatesRoutinesLateUpdatesThenEndOfFrame) {
    SceneObject* a = engine.CreateObject("a");
    Probe* p = Add(a);
    Take();
    struct Driver {
        static Routine Run(Probe* probe) {
            probe->Note("routine.begin");
            co_await WaitForNextFrame{};
            probe->Note("routine.nextFrame");
            co_await WaitForEndOfFrame{};
            probe->Note("routine.endOfFrame");
        }
    };
    p->onUpdate = [](Probe* self) {
        // Limited to frame 1 so that the second frame shows only the resumes and does not start
        // another routine.
        if (Time::FrameCount() == 1) self->StartRoutine(Driver::Run(self));
    };
    engine.Frame(kStep);
    engine.Frame(kStep);
    // The routine begins inside the Update of frame 1 and is not resumed in that same frame. In
    // frame 2 it goes on between Update and LateUpdate, and its last part comes after LateUpdate.
    EXPECT_EQ(Take(), (Strings{"a.Start", "a.Update", "a.routine.begin", "a.LateUpdate", "a.Update",
                               "a.routine.nextFrame", "a.LateUpdate", "a.routine.endOfFrame"}));
}

TEST_F(SceneFixture, RefReadsNullFromTheMomentOfDestruction) {
    SceneObject* a = engine.CreateObject("a");
    Probe* p = Add(a);
    Ref<SceneObject> objectRef = a;
    Ref<Probe> componentRef = p;
    // A reference to a derived type converts to one to its base and resolves to the same
    // component.
    Ref<Behaviour> baseRef = componentRef;
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(baseRef.Get(), p);

    engine.Destroy(a);
    EXPECT_TRUE(objectRef);  // scheduled, still alive this frame
    engine.Frame(kStep);
    EXPECT_TRUE(objectRef == nullptr);
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_TRUE(baseRef == nullptr);

    // A new object reusing the slot is not reached through the stale reference.
    SceneObject* b = engine.CreateObject("b");
    // Even if b was given the old slot, the slot's generation has moved on and the stored one no
    // longer matches.
    EXPECT_TRUE(objectRef == nullptr);
    EXPECT_NE(b->InstanceId(), 0);
}

TEST_F(SceneFixture, DestroyWithDelayUsesScaledTime) {
    SceneObject* a = engine.CreateObject("a");
    Ref<SceneObject> ref = a;
    // The delay is set at full speed but runs at half speed: a frame adds 1/120 s, so 0.5 s takes
    // 60 frames. After 59 the object must still be there; the second of the two extra frames
    // allows for rounding.
    engine.Destroy(a, 0.5f);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 59; ++i) engine.Frame(kStep);  // 0.49 scaled seconds
    EXPECT_TRUE(ref);
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_FALSE(ref);
}

TEST_F(SceneFixture, HooksMayDestroyTheirOwnOrAnotherUpdatingObject) {
    SceneObject* a = engine.CreateObject("a");
    SceneObject* b = engine.CreateObject("b");
    Probe* pa = Add(a);
    Add(b);
    engine.Frame(kStep);
    Take();
    Ref<SceneObject> refB = b;
    // Runs inside a's Update, while the engine is going through the updating behaviours.
    // Destroying b there must cancel the Update it was still due in this frame, and a must survive
    // until its own callback returns.
    pa->onUpdate = [&](Probe* self) {
        engine.DestroyImmediate(refB.Get());
        engine.DestroyImmediate(self->GetSceneObject());
    };
    engine.Frame(kStep);
    // No "b.Update" appears, as a is updated first. The closing hooks come at once, inside the
    // callback, since DestroyImmediate does not wait for the end of the frame.
    EXPECT_EQ(Take(), (Strings{"a.Update", "b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(refB);
    engine.Frame(kStep);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneFixture, DestroyingAParentTakesTheSubtreeAndDetachesIt) {
    SceneObject* root = engine.CreateObject("root");
    SceneObject* child = engine.CreateObject("child", root->GetTransform());
    Add(child);
    Ref<SceneObject> childRef = child;
    // Only the root is named, but the child has to go with it: its reference turns null and a
    // search that includes inactive objects finds no probe.
    engine.DestroyImmediate(root);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(engine.Roots().empty());
    std::vector<Probe*> found;
    engine.FindObjectsOfType(found, true);
    EXPECT_TRUE(found.empty());
}

TEST_F(SceneFixture, QueriesFollowHierarchyOrderWithAndWithoutInactive) {
    SceneObject* r1 = engine.CreateObject("r1");
    SceneObject* c1 = engine.CreateObject("c1", r1->GetTransform());
    SceneObject* r2 = engine.CreateObject("r2");
    // The probe on the child is added first on purpose, so that results in order of creation would
    // differ from results in hierarchy order.
    Probe* p1 = Add(c1);
    Probe* p0 = Add(r1);
    Probe* p2 = Add(r2);
    c1->SetActive(false);
    std::vector<Probe*> active;
    engine.FindObjectsOfType(active);
    EXPECT_EQ(active, (std::vector<Probe*>{p0, p2}));
    std::vector<Probe*> all;
    engine.FindObjectsOfType(all, true);
    EXPECT_EQ(all, (std::vector<Probe*>{p0, p1, p2}));
    EXPECT_EQ(r1->GetComponentInChildren<Probe>(), p0);
    // The search begins at the object itself, so with inactive objects included c1's own probe is
    // the answer.
    EXPECT_EQ(c1->GetComponentInParent<Probe>(true), p1);
    EXPECT_EQ(c1->GetComponentInParent<Probe>(false), p0);  // skips the inactive object itself

    // Sibling order changes hierarchy order.
    r2->GetTransform()->SetSiblingIndex(0);
    active.clear();
    engine.FindObjectsOfType(active);
    EXPECT_EQ(active, (std::vector<Probe*>{p2, p0}));
}

TEST_F(SceneFixture, InstanceIdsAreUniqueAcrossObjectsAndComponents) {
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = engine.CreateObject("o");
        ids.push_back(o->InstanceId());
        ids.push_back(Add(o)->InstanceId());
        ids.push_back(o->GetTransform()->InstanceId());
        // Destroying every second object frees handle slots for later ones. Slots may be used
        // again, ids may not, which is what the sort below checks by bringing equal ids together.
        if (i % 2 == 0) engine.DestroyImmediate(o);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(SceneFixture, CloneRemapsInternalReferencesAndKeepsOutsideOnes) {
    SceneObject* outside = engine.CreateObject("outside");
    SceneObject* tpl = engine.CreateTemplateObject("unit");
    SceneObject* arm = engine.CreateTemplateObject("arm", tpl->GetTransform());
    Probe* rootProbe = tpl->AddComponent<Probe>();
    Probe* armProbe = arm->AddComponent<Probe>();
    rootProbe->label = "root";
    // The arm belongs to the tree being cloned, so the copy must point to its own arm. The object
    // named "outside" does not, so references to it are to stay as they are.
    rootProbe->other = arm;
    rootProbe->peer = armProbe;
    // One entry of each kind, inside the tree, outside it and null, to show that list elements are
    // remapped one by one and keep their places.
    rootProbe->list = {arm, outside, nullptr};
    armProbe->other = outside;
    armProbe->label = "arm";
    arm->GetTransform()->SetLocalPosition({1, 2, 3});
    arm->SetTag("Limb");
    arm->SetLayer(5);

    EXPECT_FALSE(rootProbe->IsAwake());  // templates never run hooks
    SceneObject* copy = engine.Instantiate(tpl, Vector3(10, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copyProbe = copy->GetComponent<Probe>();
    SceneObject* copyArm = copy->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(copyProbe->label, "root");
    EXPECT_EQ(copyProbe->other.Get(), copyArm);
    EXPECT_EQ(copyProbe->peer.Get(), copyArm->GetComponent<Probe>());
    ASSERT_EQ(copyProbe->list.size(), 3u);
    EXPECT_EQ(copyProbe->list[0].Get(), copyArm);
    EXPECT_EQ(copyProbe->list[1].Get(), outside);
    EXPECT_TRUE(copyProbe->list[2] == nullptr);
    EXPECT_EQ(copyArm->GetComponent<Probe>()->other.Get(), outside);
    // Each copy hears once, after the whole tree is copied: the root's peer, copied after it, has its label.
    EXPECT_EQ(copyProbe->written, 1);
    // The root is copied before the arm, so the label could not be known if the call came right
    // after the root's own fields were written.
    EXPECT_EQ(copyProbe->peerLabel, "arm");
    EXPECT_EQ(rootProbe->written, 0);
    EXPECT_EQ(copyArm->Tag(), "Limb");
    EXPECT_EQ(copyArm->Layer(), 5);
    const Vector3 armWorld = copyArm->GetTransform()->Position();
    // The root copy stands at x = 10 without rotation and the arm keeps its local position (1, 2,
    // 3), giving a world position of (11, 2, 3).
    EXPECT_FLOAT_EQ(armWorld.x, 11.0f);
    EXPECT_FLOAT_EQ(armWorld.z, 3.0f);
    EXPECT_TRUE(copyProbe->IsAwake());
    EXPECT_NE(copy->InstanceId(), tpl->InstanceId());

    // Cloning a live object: the same remapping, and the original is untouched.
    SceneObject* second = engine.Instantiate(copy);
    // The second copy must refer to its own arm, not to that of the first copy it was made from.
    EXPECT_EQ(second->GetComponent<Probe>()->other.Get(),
              second->GetTransform()->GetChild(0)->GetSceneObject());
    EXPECT_EQ(copyProbe->other.Get(), copyArm);
}

// A component whose two sides list different fields is left as made, with one error line; the object's other
// components are copied as usual.
TEST_F(SceneFixture, CloneSkipsAComponentWhoseCopyListsOtherFields) {
    const struct {
        int mode;
        const char* difference;
    } cases[] = {
        {1, "3 fields against 2"},
        {2, "field 1 is \"renamed\" (a 32-bit integer) against \"extra\" (a 32-bit integer)"},
        {3, "field 1 is \"extra\" (a string) against \"extra\" (a 32-bit integer)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneObject* source = engine.CreateTemplateObject("shifty");
        auto* shifty = source->AddComponent<Shifty>();
        // Only the source is switched. The mode is not a listed field and the copy is built by
        // default, so the copy lists as mode 0. The messages name the source's side first and
        // count fields from 0: "field 1" is the second one.
        shifty->mode = c.mode;
        shifty->count = 7;
        source->AddComponent<Probe>()->label = "kept";
        LogCapture capture;
        SceneObject* copy = engine.Instantiate(source);
        EXPECT_EQ(
            capture.Texts(LogLevel::Error),
            (Strings{std::string("Cannot copy the fields of Shifty on 'shifty': the copy lists different "
                                 "fields (") +
                     c.difference + ")"}));
        // Both sides list count, yet the source's 7 does not arrive: the lists are compared before
        // anything is written, so a mismatch leaves the component untouched, not half copied.
        EXPECT_EQ(copy->GetComponent<Shifty>()->count, 0);
        EXPECT_EQ(copy->GetComponent<Probe>()->label, "kept");
    }
}

TEST_F(SceneFixture, CloneOfAnInactiveObjectStaysAsleepUntilActivated) {
    SceneObject* a = engine.CreateObject("a");
    a->SetActive(false);
    Add(a);
    SceneObject* copy = engine.Instantiate(a);
    EXPECT_FALSE(copy->ActiveInHierarchy());
    EXPECT_TRUE(Take().empty());
    copy->SetActive(true);
    // The copy keeps the source's name. The source itself is still inactive, so these entries can
    // only come from the copy.
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
}

TEST_F(SceneFixture, ParentingKeepsWorldOrLocalValues) {
    SceneObject* parent = engine.CreateObject("parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetEulerAngles({0, 90, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    SceneObject* kept = engine.CreateObject("world");
    kept->GetTransform()->SetPosition({1, 2, 3});
    // Keeping the world position makes the engine work out new local values. Under a parent scaled
    // by 2, a world scale of 1 means a local scale of 0.5.
    kept->GetTransform()->SetParent(parent->GetTransform(), true);
    const Vector3 world = kept->GetTransform()->Position();
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f, 1e-4f);
    EXPECT_NEAR(world.z, 3.0f, 1e-4f);
    EXPECT_NEAR(kept->GetTransform()->LossyScale().x, 1.0f, 1e-4f);

    SceneObject* local = engine.CreateObject("local");
    local->GetTransform()->SetPosition({0, 0, 1});
    local->GetTransform()->SetParent(parent->GetTransform(), false);
    EXPECT_EQ(local->GetTransform()->LocalPosition(), Vector3(0, 0, 1));
    const Vector3 moved = local->GetTransform()->Position();  // yawed 90 and scaled by 2
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0)
    // and moved by the parent's 10 to x = 12.
    EXPECT_NEAR(moved.x, 12.0f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 2);
    // It was parented second, so it comes after the child that kept its world position.
    EXPECT_EQ(local->GetTransform()->SiblingIndex(), 1);
    local->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(parent->GetTransform()->GetChild(0), local->GetTransform());
    // No cycles.
    parent->GetTransform()->SetParent(local->GetTransform());
    EXPECT_EQ(parent->GetTransform()->Parent(), nullptr);
}

TEST_F(SceneFixture, KeepAliveObjectsSurviveASceneLoad) {
    SceneObject* keeper = engine.CreateObject("keeper");
    Add(keeper);
    engine.DontDestroyOnLoad(keeper);
    SceneObject* old = engine.CreateObject("old");
    Add(old);
    Ref<SceneObject> keeperRef = keeper;
    Ref<SceneObject> oldRef = old;
    // Drops the hooks from the set-up, so the next Take holds only what the load causes.
    Take();
    SceneObject* sceneRoot = engine.CreateTemplateObject("fresh");
    sceneRoot->AddComponent<Probe>();
    SceneObject* const roots[] = {sceneRoot};
    const std::vector<SceneObject*> loaded = engine.LoadScene(roots);
    // The old scene is closed down before the new one wakes. The keeper does not appear at all: it
    // is neither disabled nor enabled again by the load.
    EXPECT_EQ(Take(), (Strings{"old.OnDisable", "old.OnDestroy", "fresh.Awake", "fresh.OnEnable"}));
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(oldRef);
    ASSERT_EQ(loaded.size(), 1u);
    // The object kept alive stays in front and the loaded root follows it.
    EXPECT_EQ(engine.Roots(), (std::vector<SceneObject*>{keeper, loaded[0]}));
}

TEST_F(SceneFixture, MessagesReachRegisteredHandlersOfObjectAndChildren) {
    SceneObject* root = engine.CreateObject("root");
    SceneObject* child = engine.CreateObject("child", root->GetTransform());
    SceneObject* hidden = engine.CreateObject("hidden", root->GetTransform());
    hidden->SetActive(false);
    std::vector<std::string> got;
    for (SceneObject* o : {root, child, hidden}) {
        Probe* p = Add(o);
        // The handler captures o by value because the loop variable changes with each round, while
        // the list outlives the loop and can be captured by reference.
        p->RegisterMessage("OnFastInstantiate", [&got, o] { got.push_back(o->Name()); });
    }
    root->SendMessage("OnFastInstantiate");
    // SendMessage stays on the one object and does not go down to its children.
    EXPECT_EQ(got, (Strings{"root"}));
    got.clear();
    root->BroadcastMessage("OnFastInstantiate");
    // The hidden child has a handler too, but it is inactive and so is passed over. The parent is
    // served before its child.
    EXPECT_EQ(got, (Strings{"root", "child"}));
    got.clear();
    // A name without a registered handler has no effect on any of them.
    root->SendMessage("Unknown");
    EXPECT_TRUE(got.empty());
}

TEST_F(SceneFixture, ApplicationNotificationsReachActiveBehaviours) {
    struct Watcher : Behaviour {
        void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
        void OnApplicationQuit() override { ++quits; }
        std::vector<bool> pauses;
        int quits = 0;
    };
    auto* on = engine.CreateObject("on")->AddComponent<Watcher>();
    SceneObject* offObject = engine.CreateObject("off");
    auto* off = offObject->AddComponent<Watcher>();
    // Switched off after the component was added, so the watcher has already been awake; it is the
    // inactive state that keeps the notifications away.
    offObject->SetActive(false);
    engine.NotifyApplicationPause(true);
    engine.NotifyApplicationPause(false);
    engine.NotifyApplicationQuit();
    EXPECT_EQ(on->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(on->quits, 1);
    EXPECT_TRUE(off->pauses.empty());
    // The quit notification also leaves a mark on the engine, besides calling the hook.
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(SceneFixture, DisablingABehaviourStopsItsUpdatesAndRoutines) {
    SceneObject* a = engine.CreateObject("a");
    Probe* p = Add(a);
    engine.Frame(kStep);
    Take();
    int ticks = 0;
    struct Loop {
        static Routine Run(int* counter) {
            while (true) {
                ++*counter;
                co_await WaitForNextFrame{};
            }
        }
    };
    p->StartRoutine(Loop::Run(&ticks));
    p->SetEnabled(false);
    EXPECT_EQ(Take(), (Strings{"a.OnDisable"}));
    engine.Frame(kStep);
    EXPECT_TRUE(Take().empty());
    // The one tick comes from StartRoutine itself, which runs the loop to its first wait.
    // Disabling the behaviour ended the routine, so the frame after it adds none.
    EXPECT_EQ(ticks, 1);
    LogCapture capture;
    // A disabled behaviour refuses new routines: the handle that comes back is empty and one line
    // is logged.
    EXPECT_FALSE(p->StartRoutine(Loop::Run(&ticks)));
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

TEST_F(SceneFixture, ObjectMadeAndDestroyedInOneUpdateNeverStarts) {
    SceneObject* maker = engine.CreateObject("maker");
    Probe* p = Add(maker);
    engine.Frame(kStep);
    p->onUpdate = [this](Probe* self) {
        SceneObject* temp = engine.CreateObject("temp");
        Add(temp);
        // Adding the probe woke it and left its Start pending for a later point. Destroying it now
        // means that the pending entry outlives the object.
        engine.DestroyImmediate(temp);
        // Without this the second frame would make and destroy another object, and the count of
        // OnDestroy below would be 2.
        self->onUpdate = nullptr;
    };
    Take();
    engine.Frame(kStep);  // memory of "temp" is reclaimed at the end of this frame
    engine.Frame(kStep);  // its pending start must not be touched
    const Strings got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "temp.Start"), 0);
    // The object was awake, so it is still owed its closing hook, once, though it never started.
    EXPECT_EQ(std::count(got.begin(), got.end(), "temp.OnDestroy"), 1);
}

}  // namespace
}  // namespace Platform
