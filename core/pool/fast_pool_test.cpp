/*
 * Checks pooling against a live engine: which object a take hands out, where it is parented, which
 * notifications it gets and what is logged. The fixture starts one manager and builds a template
 * with a child, both carrying a probe that counts calls, so a test can tell a fresh clone from a
 * reused one and the root from its child. Objects move from template to clone, into the cache and
 * out again, and frames are stepped by hand where destruction is delayed. The start-up test at the
 * end builds its own engine, since it loads the manager from a template.
 */
#include "core/pool/fast_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/components/core_components.h"
#include "core/pool/fast_pool_extensions.h"
#include "core/pool/fast_pool_manager.h"
#include "core/pool/i_fast_pool_item.h"
#include "platform/assets/resources.h"
#include "platform/assets/template_loader.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"

namespace Nimbra::Core::Runtime::Pool {
namespace {

using namespace Platform;

// Counts every way a pool can speak to it.
class PoolProbe : public Behaviour, public IFastPoolItem {
public:
    PoolProbe() {
        // The message handlers have the same names as the interface methods but separate counters,
        // so a test can tell which of the two routes reached the probe.
        RegisterMessage("OnFastInstantiate", [this] { ++messageTaken; });
        RegisterMessage("OnFastDestroy", [this] { ++messageReturned; });
    }
    // Shows when a clone first woke: during preloading if it was made live, or on its first take
    // if it was cloned from an inactive source.
    void Awake() override { ++awakes; }
    void OnFastInstantiate() override { ++interfaceTaken; }
    void OnFastDestroy() override { ++interfaceReturned; }
    int awakes = 0;
    int interfaceTaken = 0;
    int interfaceReturned = 0;
    int messageTaken = 0;
    int messageReturned = 0;
};

class FastPoolTest : public ::testing::Test {
protected:
    // The component types are registered before objects use them. The manager sits on an ordinary
    // active object and starts as soon as it is added, so the static pool calls work from the
    // first line of each fixture test.
    FastPoolTest() {
        RegisterCoreComponents();
        ComponentRegistry::Register<PoolProbe>("PoolProbe");
        managerObject = engine.CreateObject("pools");
        manager = managerObject->AddComponent<FastPoolManager>();
        prefab = engine.CreateTemplateObject("Spark");
        prefab->AddComponent<PoolProbe>();
        // The child's own probe separates a broadcast, which reaches children, from notifications
        // meant for the root alone.
        SceneObject* child = engine.CreateTemplateObject("glow", prefab->GetTransform());
        child->AddComponent<PoolProbe>();
    }

    // A pool made directly, under the manager, with no preloading.
    FastPool* MakePool(PoolItemNotificationType notification, int capacity = 0, bool parentOnCache = false) {
        // With a preload of 0 no object passes through the pool before the notification type is
        // set, so the probes' notification counts start at zero.
        FastPool* pool = FastPoolManager::CreatePool(prefab, true, 0, capacity);
        pool->NotificationType = notification;
        pool->ParentOnCache = parentOnCache;
        return pool;
    }
    static PoolProbe* Probe(SceneObject* o) { return o->GetComponent<PoolProbe>(); }
    // Relies on the clone having "glow", or the child made by the notification test, as its first
    // child.
    static PoolProbe* ChildProbe(SceneObject* o) {
        return o->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<PoolProbe>();
    }
    std::vector<SceneObject*> ManagerChildren() const {
        std::vector<SceneObject*> out;
        for (Transform* t : managerObject->GetTransform()->Children()) out.push_back(t->GetSceneObject());
        return out;
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    // The raw pointers below own nothing; the engine creates and destroys the objects they refer
    // to.
    Engine engine;
    SceneObject* managerObject = nullptr;
    FastPoolManager* manager = nullptr;
    SceneObject* prefab = nullptr;
};

// A lookup for an unknown template makes the pool with the default preload: five cached, then four
// after one take. The pool keeps the template's id although its source becomes the hidden copy.
TEST_F(FastPoolTest, GetPoolForANewTemplatePreloadsFiveBehindAHiddenSceneSource) {
    FastPool* pool = FastPoolManager::GetPool(prefab, true);
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->IsValid());
    EXPECT_EQ(pool->ID(), prefab->InstanceId());
    EXPECT_EQ(manager->Pools().at(prefab->InstanceId()).get(), pool);
    EXPECT_EQ(pool->Cached(), 5);
    EXPECT_EQ(pool->Capacity, 0);
    EXPECT_TRUE(pool->WarmOnLoad);

    const std::vector<SceneObject*> children = ManagerChildren();
    // Just the hidden source hangs under the manager; the five preloaded clones do not, because
    // ParentOnCache is off.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->Name(), "Spark_SceneSource");
    EXPECT_FALSE(children[0]->ActiveSelf());
    EXPECT_FALSE(children[0]->IsTemplate());
    EXPECT_EQ(pool->sourcePrefab.Get(), children[0]);
    EXPECT_EQ(pool->Name(), "Spark_SceneSource");

    // Preloaded clones come from the inactive copy: they sit inactive at the top level and never woke.
    SceneObject* taken = pool->FastInstantiate(nullptr);
    EXPECT_EQ(taken->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Probe(taken)->awakes, 1);  // woke now, on activation
    EXPECT_EQ(pool->Cached(), 4);
}

// The first call fixes the pool's settings. The later requests for 9 preloads with capacity 3, for
// 7 preloads, and for 2 with capacity 2 return the same pool, and it still has nothing cached and
// capacity 0.
TEST_F(FastPoolTest, GetPoolForAComponentPreloadsNothingAndRepeatCallsReturnTheFirstPool) {
    FastPool* pool = FastPoolManager::GetPool(prefab->GetComponent<PoolProbe>(), false);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Cached(), 0);
    EXPECT_EQ(FastPoolManager::CreatePool(prefab, false, 9, 3), pool);
    EXPECT_EQ(pool->Capacity, 0);
    EXPECT_EQ(pool->Cached(), 0);
    EXPECT_EQ(FastPoolManager::GetPool(prefab, 7, true), pool);
    EXPECT_EQ(FastPoolManager::CreatePoolC(prefab->GetComponent<PoolProbe>(), true, 2, 2), pool);
    // The type is spelled out because a bare nullptr gives the compiler nothing to deduce it from.
    EXPECT_EQ(FastPoolManager::CreatePoolC<PoolProbe>(nullptr, true, 2, 2), nullptr);
    EXPECT_EQ(manager->Pools().size(), 1u);
}

// One template may feed several pools: id 42 and the template's instance id are separate keys, so
// two pools exist. Asking again for 42 with other settings gives back the first.
TEST_F(FastPoolTest, CustomIdsKeyTheirOwnPools) {
    FastPool* custom = FastPoolManager::GetPool(42, prefab, false);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ID(), 42);
    EXPECT_TRUE(custom->useCustomID);
    EXPECT_EQ(custom->Cached(), 0);
    FastPool* byTemplate = FastPoolManager::GetPool(prefab, false);
    EXPECT_NE(byTemplate, custom);
    EXPECT_EQ(FastPoolManager::CreatePool(42, prefab, false, 3, 3), custom);
    EXPECT_EQ(manager->Pools().size(), 2u);
}

// The cache is a stack. Returned in the order a, c, b, the objects come out as b, c, a.
TEST_F(FastPoolTest, LastReturnedIsFirstTakenAndGetsPoseUnderItsNewParent) {
    FastPool* pool = MakePool(PoolItemNotificationType::None);
    SceneObject* a = pool->FastInstantiate(nullptr);
    SceneObject* b = pool->FastInstantiate(nullptr);
    SceneObject* c = pool->FastInstantiate(nullptr);
    pool->FastDestroy(a);
    pool->FastDestroy(c);
    pool->FastDestroy(b);
    EXPECT_FALSE(a->ActiveSelf());
    SceneObject* holder = engine.CreateObject("holder");
    holder->GetTransform()->SetPosition(Vector3(100, 0, 0));
    const Quaternion turn = Math::Euler(Vector3(0, 90, 0));
    EXPECT_EQ(pool->FastInstantiate(Vector3(1, 2, 3), turn, holder->GetTransform()), b);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(b->GetTransform()->Parent(), holder->GetTransform());
    // The requested position is local to the new parent: x is 1 under a holder at 100, hence 101
    // in the world.
    EXPECT_EQ(b->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(b->GetTransform()->Position().x, 101.0f, 1e-4f);
    EXPECT_EQ(pool->FastInstantiate(nullptr), c);
    EXPECT_EQ(pool->FastInstantiate(nullptr), a);
    EXPECT_EQ(pool->Cached(), 0);
}

// With ParentOnCache off, returning an object does not move it, and taking it with a null parent
// does not detach it. The position is still read as local, so the world x comes from the holder at
// 10.
TEST_F(FastPoolTest, NullParentKeepsTheParentFromWhenItWasReturned) {
    FastPool* pool = MakePool(PoolItemNotificationType::None);
    SceneObject* holder = engine.CreateObject("holder");
    holder->GetTransform()->SetPosition(Vector3(10, 0, 0));
    SceneObject* o = pool->FastInstantiate(holder->GetTransform());
    pool->FastDestroy(o);
    EXPECT_EQ(o->GetTransform()->Parent(), holder->GetTransform());
    pool->FastInstantiate(Vector3(0, 5, 0), Quaternion(1, 0, 0, 0), nullptr);
    EXPECT_EQ(o->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(o->GetTransform()->LocalPosition(), Vector3(0, 5, 0));
    EXPECT_NEAR(o->GetTransform()->Position().x, 10.0f, 1e-4f);
}

// A returned object moves under the manager's transform and keeps its local position of (4, 0, 0).
// A later take with a null parent leaves it there, so callers wanting it elsewhere must name a
// parent.
TEST_F(FastPoolTest, ParentOnCacheMovesReturnedObjectsUnderThePoolRoot) {
    FastPool* pool = MakePool(PoolItemNotificationType::None, 0, true);
    SceneObject* holder = engine.CreateObject("holder");
    SceneObject* o = pool->FastInstantiate(holder->GetTransform());
    o->GetTransform()->SetLocalPosition(Vector3(4, 0, 0));
    pool->FastDestroy(o);
    EXPECT_EQ(o->GetTransform()->Parent(), managerObject->GetTransform());
    EXPECT_EQ(o->GetTransform()->LocalPosition(), Vector3(4, 0, 0));  // local values kept
    EXPECT_EQ(pool->FastInstantiate(nullptr), o);
    EXPECT_EQ(o->GetTransform()->Parent(), managerObject->GetTransform());
}

// All four takes succeed with a capacity of 3. On return the first three are cached and the fourth
// is destroyed.
TEST_F(FastPoolTest, CapacityLimitsOnlyTheCache) {
    FastPool* pool = MakePool(PoolItemNotificationType::Interface, 3);
    std::vector<SceneObject*> out;
    for (int i = 0; i < 4; ++i) out.push_back(pool->FastInstantiate(nullptr));  // in use: not limited
    for (SceneObject* o : out) pool->FastDestroy(o);
    EXPECT_EQ(pool->Cached(), 3);
    // The reference turns null once the object is gone. The probe is read before the frame ends
    // because the raw pointer must not be used after it.
    Ref<SceneObject> fourth = out[3];
    EXPECT_EQ(Probe(out[3])->interfaceReturned, 0);  // destroyed without notification
    Frame();
    EXPECT_EQ(fourth, nullptr);
    // The top of the stack is the third object, the last one that still fitted.
    EXPECT_EQ(pool->FastInstantiate(nullptr), out[2]);
}

// The first take clones and leaves the taken count at 0. The return raises the returned count to
// 1, and only the second take, which reuses the object, raises the taken count to 1.
TEST_F(FastPoolTest, FreshClonesAreNotNotifiedReusedOnesAre) {
    FastPool* pool = MakePool(PoolItemNotificationType::Interface);
    SceneObject* o = pool->FastInstantiate(nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_EQ(Probe(o)->interfaceTaken, 0);
    pool->FastDestroy(o);
    EXPECT_EQ(Probe(o)->interfaceReturned, 1);
    EXPECT_EQ(pool->FastInstantiate(nullptr), o);
    EXPECT_EQ(Probe(o)->interfaceTaken, 1);
    EXPECT_EQ(ChildProbe(o)->interfaceTaken, 0);  // only the object's own components
}

// Expected counts after one take from the cache and one return. Child counts cover messages only,
// as the interface route stops at the root.
struct NotificationCase {
    PoolItemNotificationType type;
    int interfaceTaken, interfaceReturned;  // root
    int messageTaken, messageReturned;      // root
    int childMessageTaken, childMessageReturned;
};

TEST_F(FastPoolTest, EachNotificationKindReachesTheRightComponents) {
    using enum PoolItemNotificationType;
    const NotificationCase cases[] = {
        {None, 0, 0, 0, 0, 0, 0},
        {Interface, 1, 1, 0, 0, 0, 0},
        {SendMessage, 0, 0, 1, 1, 0, 0},
        {BroadcastMessage, 0, 0, 1, 0, 1, 0},  // handing back broadcasts nothing
    };
    for (const NotificationCase& c : cases) {
        // Each case needs its own template: pools are keyed by the template's id, so a shared one
        // would bring back the first case's pool.
        SceneObject* source = engine.CreateTemplateObject("Kind");
        source->AddComponent<PoolProbe>();
        engine.CreateTemplateObject("child", source->GetTransform())->AddComponent<PoolProbe>();
        // One preload makes the take below a reuse; a fresh clone would not be notified and the
        // taken counts would stay at 0.
        FastPool* pool = FastPoolManager::CreatePool(source, true, 1, 0);
        pool->NotificationType = c.type;
        SceneObject* o = pool->FastInstantiate(nullptr);  // the preloaded one (preloading ran under None)
        pool->FastDestroy(o);
        // Printed on failure to show which notification type was being tried.
        const int label = static_cast<int>(c.type);
        EXPECT_EQ(Probe(o)->interfaceTaken, c.interfaceTaken) << label;
        EXPECT_EQ(Probe(o)->interfaceReturned, c.interfaceReturned) << label;
        EXPECT_EQ(Probe(o)->messageTaken, c.messageTaken) << label;
        EXPECT_EQ(Probe(o)->messageReturned, c.messageReturned) << label;
        EXPECT_EQ(ChildProbe(o)->messageTaken, c.childMessageTaken) << label;
        EXPECT_EQ(ChildProbe(o)->messageReturned, c.childMessageReturned) << label;
    }
}

// Sets up a pool by hand, without the manager, so its fields must be filled before Init reads
// them. Four preloads against a capacity of 2 leave two cached.
TEST_F(FastPoolTest, PreloadingGoesThroughTheCachingPath) {
    FastPool pool;
    pool.sourcePrefab = prefab;
    pool.PreloadCount = 4;
    pool.Capacity = 2;
    // Set before Init, unlike in MakePool, so that preloading itself sends the return message that
    // is counted below.
    pool.NotificationType = PoolItemNotificationType::SendMessage;
    ASSERT_TRUE(pool.Init(managerObject->GetTransform()));
    EXPECT_EQ(pool.Cached(), 2);  // the capacity check applies to preloads
    SceneObject* o = pool.FastInstantiate(nullptr);
    EXPECT_EQ(Probe(o)->messageReturned, 1);  // preloading notified it as returned
}

// Cloning straight from the template needs no hidden copy, so the manager has no children. The
// clones are live when made and wake during preloading; the take only switches them on again and
// the count stays at 1.
TEST_F(FastPoolTest, WithoutWarmOnLoadClonesComeFromTheTemplateItself) {
    FastPool* pool = FastPoolManager::CreatePool(prefab, false, 2, 0);
    EXPECT_EQ(pool->sourcePrefab.Get(), prefab);
    EXPECT_TRUE(ManagerChildren().empty());
    EXPECT_EQ(pool->Cached(), 2);
    SceneObject* o = pool->FastInstantiate(nullptr);
    EXPECT_EQ(Probe(o)->awakes, 1);  // woke as a live copy when preloaded
    EXPECT_TRUE(o->ActiveSelf());
}

// A bare clone is posed under its parent, with local x 1 and world z 7 from the holder, but stays
// inactive and is not added to the cache. A caller using it directly has to activate it.
TEST_F(FastPoolTest, MakeCloneNeitherActivatesNorNotifies) {
    FastPool* pool = MakePool(PoolItemNotificationType::Interface);
    SceneObject* holder = engine.CreateObject("holder");
    holder->GetTransform()->SetPosition(Vector3(0, 0, 7));
    SceneObject* clone = pool->MakeClone(Vector3(1, 0, 0), Quaternion(1, 0, 0, 0), holder->GetTransform());
    EXPECT_FALSE(clone->ActiveSelf());
    EXPECT_EQ(clone->GetTransform()->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_NEAR(clone->GetTransform()->Position().z, 7.0f, 1e-4f);
    EXPECT_EQ(Probe(clone)->interfaceTaken, 0);
    EXPECT_EQ(pool->Cached(), 0);
}

TEST_F(FastPoolTest, ManuallyDestroyedCachedEntriesAreSkippedWithOneWarningEach) {
    FastPool* pool = FastPoolManager::CreatePool(prefab, true, 3, 0);
    std::vector<SceneObject*> cached;
    // All three are taken before any goes back; returning one inside this loop would hand out the
    // same object again.
    for (int i = 0; i < 3; ++i) cached.push_back(pool->FastInstantiate(nullptr));
    for (SceneObject* o : cached) pool->FastDestroy(o);
    // The stack holds 0, 1, 2 with 2 on top. Destroying 2 and 1 makes the next take discard two
    // entries, with a warning for each, before it reaches 0.
    engine.DestroyImmediate(cached[2]);
    engine.DestroyImmediate(cached[1]);
    // Created only now, so that just the messages of the next take are compared.
    LogCapture capture;
    EXPECT_EQ(pool->FastInstantiate(nullptr), cached[0]);
    const std::string warning =
        "The pool with the Spark_SceneSource prefab contains null entry. Don't destroy cached items "
        "manually!";
    EXPECT_EQ(capture.Texts(LogLevel::Warning), (std::vector<std::string>{warning, warning}));
}

// The second return is refused with a warning: the cache stays at one entry and the return is
// notified once. Otherwise two callers could be given the same object.
TEST_F(FastPoolTest, AnObjectReturnedTwiceIsCachedOnceAndNeverHandedOutTwice) {
    FastPool* pool = MakePool(PoolItemNotificationType::Interface);
    SceneObject* o = pool->FastInstantiate(nullptr);
    pool->FastDestroy(o);
    LogCapture capture;
    pool->FastDestroy(o);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Attempt to return an object already cached: " + o->Name()}));
    EXPECT_EQ(pool->Cached(), 1);
    EXPECT_EQ(Probe(o)->interfaceReturned, 1);
    EXPECT_EQ(pool->FastInstantiate(nullptr), o);
    // The cache is empty again, so this has to be a new clone while the first is still in use.
    SceneObject* next = pool->FastInstantiate(nullptr);
    EXPECT_NE(next, o);
    EXPECT_TRUE(o->ActiveInHierarchy());
}

// The cache drops from 3 to 0 without a frame passing. The pool stays registered and keeps its
// source, so the next take simply clones.
TEST_F(FastPoolTest, ClearCacheDestroysAtOnceAndThePoolStaysUsable) {
    FastPool* pool = FastPoolManager::CreatePool(prefab, true, 3, 0);
    pool->ClearCache();
    EXPECT_EQ(pool->Cached(), 0);
    EXPECT_EQ(manager->Pools().size(), 1u);
    SceneObject* o = pool->FastInstantiate(nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(FastPoolTest, CoClearCacheDestroysOneObjectAtTheEndOfEachFrame) {
    FastPool* pool = FastPoolManager::CreatePool(prefab, true, 3, 0);
    // References rather than raw pointers, because they read as null once the routine has
    // destroyed their objects.
    std::vector<Ref<SceneObject>> cached;
    for (int i = 0; i < 3; ++i) cached.emplace_back(pool->FastInstantiate(nullptr));
    for (auto& o : cached) pool->FastDestroy(o.Get());
    RoutineHandle clearing = manager->StartRoutine(pool->CoClearCache());
    EXPECT_EQ(pool->Cached(), 3);  // the first one goes at the end of this frame
    const int expected[] = {2, 1, 0};
    for (int left : expected) {
        Frame();
        EXPECT_EQ(pool->Cached(), left);
    }
    EXPECT_EQ(cached[2], nullptr);  // top of the stack first
    EXPECT_EQ(cached[0], nullptr);
    // The third frame removes the last object; one more lets the routine resume from its wait and
    // finish.
    Frame();
    EXPECT_FALSE(clearing.IsRunning());
}

// Two objects in the first pool and one in the second take three frames, going from (2, 1) through
// (1, 1) and (0, 1) to (0, 0). The second pool is untouched until the first is empty, and a fourth
// frame ends the routine.
TEST_F(FastPoolTest, CoDestroyPoolSlowlyEmptiesPoolAfterPoolAndKeepsThemRegistered) {
    FastPool* first = FastPoolManager::CreatePool(prefab, true, 2, 0);
    SceneObject* other = engine.CreateTemplateObject("Other");
    FastPool* second = FastPoolManager::CreatePool(other, true, 1, 0);
    RoutineHandle clearing = manager->StartRoutine(manager->CoDestroyPoolSlowly());
    Frame();
    EXPECT_EQ(first->Cached(), 1);
    EXPECT_EQ(second->Cached(), 1);
    Frame();
    EXPECT_EQ(first->Cached(), 0);
    EXPECT_EQ(second->Cached(), 1);
    Frame();
    EXPECT_EQ(second->Cached(), 0);
    Frame();
    EXPECT_FALSE(clearing.IsRunning());
    EXPECT_EQ(manager->Pools().size(), 2u);
}

TEST_F(FastPoolTest, DestroyPoolClearsAndUnregisters) {
    FastPool* pool = FastPoolManager::CreatePool(prefab, true, 2, 0);
    FastPoolManager::DestroyPool(pool);
    // The pointer may still be read because the manager keeps destroyed pools until it goes
    // itself.
    EXPECT_EQ(pool->Cached(), 0);
    EXPECT_TRUE(manager->Pools().empty());
    FastPool* again = FastPoolManager::GetPool(prefab, 1, false);
    // The old pool still occupies its address, so the new one cannot happen to get the same
    // pointer.
    EXPECT_NE(again, pool);
    EXPECT_EQ(again->Cached(), 1);
}

TEST_F(FastPoolTest, ExtensionsWorkThroughTheLookups) {
    // This take creates the pool with five preloaded and removes one, leaving 4; the return below
    // brings it back to 5.
    SceneObject* a = FastPoolExtensions::FastInstantiate(prefab, nullptr);
    FastPool* pool = FastPoolManager::GetPool(prefab, false);
    EXPECT_EQ(pool->Cached(), 4);  // made with the default preload of 5, one taken
    FastPoolExtensions::FastDestroy(a, prefab);
    EXPECT_EQ(pool->Cached(), 5);
    // The inner take runs first, down to 4, and the return by component finds the same pool, back
    // to 5.
    FastPoolExtensions::FastDestroy(FastPoolExtensions::FastInstantiate(prefab, nullptr),
                                    prefab->GetComponent<PoolProbe>());
    EXPECT_EQ(pool->Cached(), 5);

    // Id 7 is new and preloads nothing, so this object is a fresh clone and its return brings the
    // cache from 0 to 1.
    SceneObject* b =
        FastPoolExtensions::FastInstantiate(prefab, 7, Vector3(0, 1, 0), Quaternion(1, 0, 0, 0), nullptr);
    // The id is registered by now, so no template is needed to find its pool.
    FastPool* custom = FastPoolManager::GetPool(7, nullptr, false);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(b->GetTransform()->LocalPosition(), Vector3(0, 1, 0));
    FastPoolExtensions::FastDestroy(b, 7);
    EXPECT_EQ(custom->Cached(), 1);
    FastPoolExtensions::FastDestroy(FastPoolExtensions::FastInstantiate(prefab, 7, nullptr), custom);
    EXPECT_EQ(custom->Cached(), 1);
}

// Looking up id 99 tries to create a pool without a template, which logs an error and gives null.
// The object is therefore neither deactivated nor cached, and no pool is left behind.
TEST_F(FastPoolTest, ReturningToAnIdWithoutAPoolLeavesTheObjectAlone) {
    SceneObject* o = engine.CreateObject("loose");
    LogCapture capture;
    FastPoolExtensions::FastDestroy(o, 99);
    EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>{"Creating pool with null object"}));
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_TRUE(manager->Pools().empty());
    // A null template gives a null object. This call logs an error of its own, so it comes after
    // the comparison above.
    EXPECT_EQ(FastPoolExtensions::FastInstantiate(nullptr, nullptr), nullptr);
}

// The expected lists follow the order of the calls: one error from Init, two from creation and
// three from lookups.
TEST_F(FastPoolTest, ErrorTexts) {
    LogCapture capture;
    FastPool empty;
    EXPECT_FALSE(empty.Init(managerObject->GetTransform()));
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(FastPoolManager::CreatePool(static_cast<SceneObject*>(nullptr), true, 1, 0), nullptr);
    EXPECT_EQ(FastPoolManager::CreatePool(3, nullptr, true, 1, 0), nullptr);
    // The casts choose between the SceneObject and Component overloads, which a bare nullptr would
    // leave ambiguous.
    EXPECT_EQ(FastPoolManager::GetPool(static_cast<SceneObject*>(nullptr), true), nullptr);
    EXPECT_EQ(FastPoolManager::GetPool(static_cast<SceneObject*>(nullptr), 2, true), nullptr);
    EXPECT_EQ(FastPoolManager::GetPool(static_cast<Component*>(nullptr), true), nullptr);
    // Returning a null object is only a warning, so it is compared in a separate list.
    MakePool(PoolItemNotificationType::None)->FastDestroy(static_cast<SceneObject*>(nullptr));
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Creating pool with null prefab!", "Creating pool with null object",
                  "Creating pool with null object", "Trying to get pool for null object",
                  "Trying to get pool for null object", "Trying to get pool for null object"}));
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Attempt to destroy a null object"}));
}

TEST_F(FastPoolTest, ASecondManagerLogsAndRegistersNothing) {
    LogCapture capture;
    SceneObject* secondObject = engine.CreateObject("more pools");
    // Inactive while it is being set up, so that Awake waits until the predefined pool is in the
    // list; activating the object then runs it.
    secondObject->SetActive(false);
    auto* second = secondObject->AddComponent<FastPoolManager>();
    second->predefinedPools.emplace_back();
    second->predefinedPools.back().sourcePrefab = prefab;
    secondObject->SetActive(true);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "You cannot have more than one instance of FastPoolManager in the scene!"}));
    EXPECT_EQ(FastPoolManager::Instance(), manager);
    EXPECT_TRUE(second->Pools().empty());
    EXPECT_TRUE(second->predefinedPools.empty());
    // No hidden source was made, which shows that the predefined pool was dropped before its Init
    // ran.
    EXPECT_TRUE(secondObject->GetTransform()->Children().empty());
}

// Once the manager is gone, the lookup finds nothing silently and the creation step logs the
// single error.
TEST_F(FastPoolTest, InstanceClearsWhenTheManagerIsDestroyed) {
    EXPECT_EQ(FastPoolManager::Instance(), manager);
    engine.DestroyImmediate(managerObject);
    EXPECT_EQ(FastPoolManager::Instance(), nullptr);
    LogCapture capture;
    EXPECT_EQ(FastPoolManager::GetPool(prefab, true), nullptr);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "There is no started FastPoolManager in the scene: pools are unavailable"}));
}

// Predefined pools described in a manager template file, one record each: they reach the live copy, and
// start-up registers them in list order.
TEST(FastPoolManagerStartUp, RegistersPredefinedPoolsAndRejectsDuplicateIds) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "pool_templates";
    std::filesystem::create_directories(root / "templates" / "effects");
    std::ofstream(root / "templates" / "effects" / "smoke.json") << R"({"name": "Smoke"})";
    std::ofstream(root / "templates" / "effects" / "dust.json") << R"({"name": "Dust"})";
    // The resource root is shared by the whole process, so it is saved here and put back once the
    // pools have been made.
    const std::filesystem::path previousRoot = Resources::Root();
    Resources::SetRoot(root);

    Engine engine;
    RegisterCoreComponents();
    // Covers both loading and start-up, so an unexpected loader error would also fail the
    // comparison below.
    LogCapture capture;
    // Of the four records, ids 10 and 20 are registered, the second 20 is refused as a duplicate,
    // and the one with a null source fails in Init. The two errors are expected in that order.
    SceneObject* managerTemplate = TemplateLoader::LoadTemplate(engine, R"({"components": [{
        "type": "FastPoolManager", "fields": {"predefinedPools": [
            {"sourcePrefab": {"asset": "effects/smoke"}, "PreloadCount": 2, "NotificationType": "Interface",
             "useCustomID": true, "customID": 10},
            {"sourcePrefab": {"asset": "effects/dust"}, "PreloadCount": 1, "useCustomID": true, "customID": 20},
            {"sourcePrefab": {"asset": "effects/dust"}, "PreloadCount": 1, "useCustomID": true, "customID": 20},
            {"sourcePrefab": null}]}}]})",
                                                                "pools.json", "pools");
    ASSERT_NE(managerTemplate, nullptr);
    // Start-up happens on the live copy and not on the template, so the instance checked below is
    // the copy's manager.
    SceneObject* live = engine.Instantiate(managerTemplate);
    auto* manager = live->GetComponent<FastPoolManager>();
    Resources::SetRoot(previousRoot);

    EXPECT_EQ(FastPoolManager::Instance(), manager);
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "FastPoolManager has a several pools with the same ID. Please make sure that all your pools have "
            "unique IDs",
            "Creating pool with null prefab!"}));
    ASSERT_EQ(manager->Pools().size(), 2u);
    const FastPool& smoke = *manager->Pools().at(10);
    EXPECT_EQ(smoke.Cached(), 2);
    EXPECT_EQ(smoke.NotificationType, PoolItemNotificationType::Interface);
    EXPECT_EQ(smoke.Name(), "Smoke_SceneSource");
    EXPECT_EQ(manager->Pools().at(20)->Name(), "Dust_SceneSource");
    // The record names no notification type, so the default applies.
    EXPECT_EQ(manager->Pools().at(20)->NotificationType, PoolItemNotificationType::None);
    EXPECT_TRUE(manager->predefinedPools.empty());
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Pool
