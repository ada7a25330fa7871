/*
 * Runs the singleton wake step in a real engine and checks which component ends up as the
 * instance, whether its Init ran and what was logged. The fixture registers the probe types,
 * zeroes their counters and writes one template to a temporary folder, so creation can both
 * succeed and fail. Components are added directly or brought in by a scene load, and frames are
 * stepped by hand where a destruction is deferred.
 */
#include "core/singleton/singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton/prefab_attribute.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::Singleton::Tests {

using Platform::Engine;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;

// Counts Init per type and can hide its first waking component from the search (it deactivates its own object
// before the wake step), which is how the creation branch is reached.
template <class Self>
class Probe : public Singleton<Self> {
public:
    void Awake() override {
        // The exchange clears the flag before the base wake step runs. That step may instantiate a
        // template copy of the same type, whose own Awake passes through here. With the flag still
        // set, the copy would hide too and the search would come up empty again.
        if (std::exchange(hideNextWake, false)) this->GetSceneObject()->SetActive(false);
        Singleton<Self>::Awake();
    }
    void Init() override {
        ++inits;
        initialised = true;
    }
    bool initialised = false;
    // Static members of a class template exist once per Self, so each probe type counts its own
    // wakes. MadeVariant derives from Made and shares its counter.
    static inline int inits = 0;
    static inline bool hideNextWake = false;
};

class Solo : public Probe<Solo> {
public:
    static constexpr std::string_view FullName = "Solo";
};
class Blank : public Probe<Blank> {
public:
    static constexpr std::string_view FullName = "Nimbra.Core.Runtime.Singleton.Tests.Blank";
    static constexpr SingletonAttribute singletonAttribute{""};
};
class Missing : public Probe<Missing> {
public:
    static constexpr std::string_view FullName = "Nimbra.Core.Runtime.Singleton.Tests.Missing";
    // The fixture writes no template of this name, so the lookup finds nothing.
    static constexpr SingletonAttribute singletonAttribute{"NoSuchSingletonTemplate"};
};
class Made : public Probe<Made> {
public:
    static constexpr std::string_view FullName = "Nimbra.Core.Runtime.Singleton.Tests.Made";
    // The name matches the file the fixture writes, and true asks for the object to be kept across
    // loads.
    static constexpr SingletonAttribute singletonAttribute{"SingletonTestMade", true};
    static constexpr PrefabAttribute prefabAttribute{"SingletonTestMade"};
};
class MadeVariant : public Made {};  // attributes are inherited

// These checks run at compile time: a class without the member yields null, a subclass finds its
// base's attribute, and flags left out of the initialiser are false.
static_assert(SingletonAttributeOf<Solo>() == nullptr);
static_assert(SingletonAttributeOf<MadeVariant>()->IsDontDestroy);
static_assert(!PrefabAttributeOf<Made>()->Persistent);
static_assert(!Blank::singletonAttribute.IsDontDestroy);

// A fresh engine, the test types registered, and a resource store holding the template "SingletonTestMade".
struct SceneSingletons : ::testing::Test {
    SceneSingletons() {
        Platform::ComponentRegistry::Register<Solo>("SingletonTestSolo");
        Platform::ComponentRegistry::Register<Blank>("SingletonTestBlank");
        Platform::ComponentRegistry::Register<Missing>("SingletonTestMissing");
        Platform::ComponentRegistry::Register<Made>("SingletonTestMade");
        // The counters are static and outlive each fixture, so counts from an earlier test would
        // otherwise leak into this one.
        Solo::inits = Blank::inits = Missing::inits = Made::inits = 0;
        // The test name keeps the folders of different tests apart. For a parameterised test it
        // contains a slash, which is why the folders are made with create_directories.
        root = std::filesystem::temp_directory_path() /
               ("tb_singleton_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "templates");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the store is pointed at it. The component type inside the JSON is the name
        // registered above, a separate lookup from the file name.
        std::ofstream(root / "templates" / "SingletonTestMade.json")
            << R"({"name": "Template", "components": [{"type": "SingletonTestMade"}]})";
        Platform::Resources::SetRoot(root);
    }
    ~SceneSingletons() override {
        // The store is pointed away from the folder before the folder is deleted. The error_code
        // overload reports a failed removal without throwing, which matters in a destructor.
        Platform::Resources::SetRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    template <class T>
    std::vector<T*> Live() const {
        std::vector<T*> out;
        // Passes the same arguments as the wake step, so the tests count the components that step
        // would count.
        engine.FindObjectsOfType(out, false);
        return out;
    }
    // A dormant scene root holding one component of type T, for LoadScene.
    template <class T>
    SceneObject* SceneWith(const char* name) {
        SceneObject* o = engine.CreateTemplateObject(name);
        o->AddComponent<T>();
        return o;
    }

    std::filesystem::path root;
    Engine engine;
};

TEST_F(SceneSingletons, InstanceOnlyReadsAndFindsTheOneComponentWhenItWakes) {
    // The instance reference is static and outlives each fixture's engine, so null here also
    // requires that nothing from an earlier test still counts as live.
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(Made::Instance(), nullptr);  // reading does not create it from its template
    EXPECT_TRUE(Live<Made>().empty());

    LogCapture capture;
    Solo* solo = engine.CreateObject("solo")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), solo);
    EXPECT_EQ(Solo::inits, 1);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Solo::Instance(), solo);
    EXPECT_EQ(Solo::inits, 1);
    EXPECT_TRUE(capture.Lines().empty());

    engine.DestroyImmediate(solo->GetSceneObject());
    EXPECT_EQ(Solo::Instance(), nullptr);  // a destroyed instance reads as null
    // With the old reference reading null, GetInstance searches again and takes the new component.
    Solo* next = engine.CreateObject("next")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), next);
}

TEST_F(SceneSingletons, AKeptAliveInstanceSurvivesALoadAndTheLoadedCopyGoesWithoutInit) {
    Made* kept = engine.CreateObject("kept")->AddComponent<Made>();
    EXPECT_TRUE(kept->GetSceneObject()->KeepAlive());
    SceneObject* const scene[] = {SceneWith<Made>("level")};
    LogCapture capture;
    // The copy wakes while two components are live, so Awake queues its object for destruction and
    // returns before Init. GetInstance leaves at once because the instance is already set, which
    // is why no warning appears.
    const std::vector<SceneObject*> loaded = engine.LoadScene(scene);
    Made* copy = loaded.front()->GetComponent<Made>();
    EXPECT_EQ(Made::Instance(), kept);
    EXPECT_FALSE(copy->initialised);
    EXPECT_EQ(Live<Made>().size(), 2u);  // until the end of the frame
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Live<Made>(), (std::vector<Made*>{kept}));
    EXPECT_EQ(Made::inits, 1);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SceneSingletons, AnInstanceNotKeptAliveIsReplacedByTheNewScenesCopy) {
    engine.CreateObject("old")->AddComponent<Solo>();
    SceneObject* const scene[] = {SceneWith<Solo>("level")};
    // Solo has no attribute, so nothing keeps the old object through the load. The copy then
    // counts only itself and runs Init, the second run after the old component's.
    Solo* copy = engine.LoadScene(scene).front()->GetComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), copy);
    EXPECT_TRUE(copy->initialised);
    EXPECT_EQ(Solo::inits, 2);
}

TEST_F(SceneSingletons, TwoCopiesWakingTogetherWarnAndTheOthersGoAtOnce) {
    SceneObject* const scene[] = {SceneWith<Solo>("first"), SceneWith<Solo>("second")};
    LogCapture capture;
    const std::vector<SceneObject*> loaded = engine.LoadScene(scene);
    EXPECT_EQ(
        capture.Lines(),
        (std::vector<LogCapture::Line>{
            {LogLevel::Warning,
             "There is more than one instance of Singleton of type \"Solo\". Keeping the first. Destroying "
             "the others."}}));
    // The first to wake counted two, so its own object goes at the end of the frame although it was kept;
    // the second went at once, before its own wake step.
    EXPECT_EQ(Solo::Instance(), loaded[0]->GetComponent<Solo>());
    EXPECT_TRUE(loaded[1]->IsDestroyed());
    // Awake returns before Init when it counts two, and the second copy never reached its own wake
    // step.
    EXPECT_EQ(Solo::inits, 0);
    // A Ref can still be tested after the object is gone, where the raw pointer in the vector
    // could not be used.
    const Platform::Ref<SceneObject> first(loaded[0]);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(first);
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(SceneSingletons, WithNoLiveComponentTheInstanceIsMadeFromItsTemplate) {
    Made::hideNextWake = true;
    LogCapture capture;
    engine.CreateObject("hidden")->AddComponent<Made>();
    const std::vector<Made*> live = Live<Made>();
    // The hidden component sits on an inactive object, so the search returns just the copy.
    ASSERT_EQ(live.size(), 1u);  // exactly one copy
    Made* made = live.front();
    EXPECT_EQ(Made::Instance(), made);
    // GetInstance renames the copy after instantiating it, replacing the name "Template" from the
    // JSON.
    EXPECT_EQ(made->GetSceneObject()->Name(), "Nimbra.Core.Runtime.Singleton.Tests.Made");
    EXPECT_TRUE(made->initialised);  // from the copy's own wake step, once
    EXPECT_TRUE(made->GetSceneObject()->KeepAlive());
    EXPECT_TRUE(capture.Lines().empty());
}

// Creation failures: one error line each, and no instance.
struct FailureCase {
    const char* name;
    // A test parameter is a value and cannot carry a type, so each case holds function pointers
    // instantiated for its component type.
    void (*wakeHidden)(Engine& engine);
    bool (*instanceIsNull)();
    std::string error;
};

class SingletonFailures : public SceneSingletons, public ::testing::WithParamInterface<FailureCase> {};

template <class T>
void WakeHidden(Engine& engine) {
    // The flag must be set before AddComponent, because the wake step runs inside that call.
    T::hideNextWake = true;
    engine.CreateObject("hidden")->AddComponent<T>();
}
template <class T>
bool InstanceIsNull() {
    return T::Instance() == nullptr;
}

TEST_P(SingletonFailures, LogOneErrorAndLeaveNoInstance) {
    LogCapture capture;
    GetParam().wakeHidden(engine);
    // Comparing the whole list also fails on any extra line.
    EXPECT_EQ(capture.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, GetParam().error}}));
    EXPECT_TRUE(GetParam().instanceIsNull());
    // The one root is the hidden object itself.
    EXPECT_EQ(engine.Roots().size(), 1u);  // nothing was made
}

// The texts must match the messages of GetInstance character for character, spacing included.
const FailureCase kFailureCases[] = {
    {"NoAttribute", WakeHidden<Solo>, InstanceIsNull<Solo>,
     "Soloclass does not have SingletonAttribute ! Please add SingletonAttribute for Solo"},
    {"EmptyTemplateName", WakeHidden<Blank>, InstanceIsNull<Blank>,
     "Cannot find prefab of Nimbra.Core.Runtime.Singleton.Tests.Blank"},
    {"MissingTemplate", WakeHidden<Missing>, InstanceIsNull<Missing>,
     "Cannot find prefab of Nimbra.Core.Runtime.Singleton.Tests.Missing! Put prefab "
     "ofNimbra.Core.Runtime.Singleton.Tests.Missing into Resources folder"},
};

// Supplies the suffix of each test's name, which must be unique and limited to letters, digits and
// underscores.
std::string FailureName(const ::testing::TestParamInfo<FailureCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SingletonFailures, ::testing::ValuesIn(kFailureCases), FailureName);

}  // namespace Nimbra::Core::Runtime::Singleton::Tests
