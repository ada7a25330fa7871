/*
 * Defines components and nested records that declare their fields through VisitFields, with the
 * enum names and asset loader those fields need. The fixture registers the components, creates a
 * folder on disk, makes it the resource root and deletes it at the end. Tests write files through
 * its helpers, work with its engine and read back captured errors. The resource root and the awake
 * counters are static, so the constructor sets them anew for each test.
 */
#pragma once
// Shared by the tests of this room: components with a field of every kind (records included), and a fixture
// that points the resource store at a fresh temporary asset folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"

namespace Platform {

namespace AssetTests {

enum class UnitKind : std::int32_t { Warrior, Archer, Mage };
enum class RawCode : std::uint8_t {};  // no value names

struct TestMaterial {
    std::string name;
};

}  // namespace AssetTests

template <>
struct EnumNames<AssetTests::UnitKind> {
    // The returned span refers to this array after the call, hence the static storage.
    static std::span<const EnumName> Get() {
        static const EnumName names[] = {{"Warrior", 0}, {"Archer", 1}, {"Mage", 2}};
        return names;
    }
};

// Materials exist for names under "materials/".
template <>
struct AssetLoader<AssetTests::TestMaterial> {
    // The name alone decides and no file is read: "materials/red" gives a material with that full
    // name, "red" gives null. Each successful call makes a new object, so two equal pointers mean
    // that the caller kept the first.
    static std::shared_ptr<const AssetTests::TestMaterial> Load(std::string_view name) {
        if (!name.starts_with("materials/")) return nullptr;
        return std::make_shared<const AssetTests::TestMaterial>(AssetTests::TestMaterial{std::string(name)});
    }
};

namespace AssetTests {

// The counter is shared by all instances and shows how many times Awake has run since the fixture
// last zeroed it.
class Other : public Behaviour {
public:
    void Awake() override { ++awakes; }
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("value", value);
        v.Field("peer", peer);
    }
    std::int32_t value = 0;
    Ref<SceneObject> peer;
    static inline int awakes = 0;
};

// Records: a spawner's waves, each a list of spawns.
struct Spawn {
    void VisitFields(FieldVisitor& v) {
        v.Field("count", count);
        v.Field("unit", unit);
    }
    // Compares member by member; Wave's own comparison relies on it for its list of spawns.
    bool operator==(const Spawn&) const = default;
    std::int32_t count = 0;
    Ref<SceneObject> unit;
};

struct Wave {
    void VisitFields(FieldVisitor& v) {
        v.Field("delay", delay);
        v.Field("color", color);
        v.Field("spawns", spawns);
    }
    bool operator==(const Wave&) const = default;
    float delay = 0.0f;
    Color color;
    std::vector<Spawn> spawns;
};

// A member is seen by visitors only if VisitFields names it, so a new kind of field needs both
// entries. Numbers and vectors start at zero, so a test can tell a value that was set from one
// left alone.
class All : public Behaviour {
public:
    void Awake() override { ++awakes; }
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("big", big);
        v.Field("speed", speed);
        v.Field("precise", precise);
        v.Field("label", label);
        v.Field("v2", v2);
        v.Field("v3", v3);
        v.Field("v4", v4);
        v.Field("turn", turn);
        v.Field("tint", tint);
        v.Field("kind", kind);
        v.Field("code", code);
        v.Field("target", target);
        v.Field("other", other);
        v.Field("anchor", anchor);
        v.Field("material", material);
        v.Field("weights", weights);
        v.Field("targets", targets);
        v.Field("points", points);
        v.Field("grid", grid);
        v.Field("center", center);
        v.Field("wave", wave);
        v.Field("waves", waves);
    }
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Vector2 v2{0.0f};
    Vector3 v3{0.0f};
    Vector4 v4{0.0f};
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint;
    UnitKind kind = UnitKind::Warrior;
    RawCode code{};
    Ref<SceneObject> target;
    Ref<Other> other;
    Ref<Transform> anchor;
    AssetRef<TestMaterial> material;
    std::vector<float> weights;
    std::vector<Ref<SceneObject>> targets;
    std::vector<Vector3> points;
    std::vector<std::vector<std::int32_t>> grid;
    Vector3 center{0.0f};
    Wave wave;
    std::vector<Wave> waves;
    static inline int awakes = 0;
};

// Runs for each fixture object, so the same types are registered under the same names again with
// every test.
inline void RegisterTypes() {
    ComponentRegistry::Register<All>("AssetTestAll");
    ComponentRegistry::Register<Other>("AssetTestOther");
}

// A temporary asset root with helpers to write files into it; the log is captured.
class Fixture : public ::testing::Test {
protected:
    Fixture() {
        RegisterTypes();
        std::string pattern = (std::filesystem::temp_directory_path() / "tb_assets_XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable string that ends in them.
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) ADD_FAILURE() << "no temporary folder";
        // If that failed, the unfilled pattern serves as the path, which lets construction go on
        // with the test already marked as failed.
        base = made != nullptr ? made : pattern;
        root = base / "assets";
        std::filesystem::create_directories(root);
        Resources::SetRoot(root);
        All::awakes = 0;
        Other::awakes = 0;
    }
    ~Fixture() override {
        // The root outlives the fixture, so it is cleared before its folder is deleted.
        Resources::SetRoot({});
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing from
        // the destructor.
        std::filesystem::remove_all(base, ignored);
    }

    void Write(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path path = root / relativePath;
        // An ofstream does not create folders, so the parents are made first. A path such as
        // "../x.json" lands in base, beside the root, and is still removed at the end.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteTemplate(const std::string& name, const std::string& text) const {
        Write("templates/" + name + ".json", text);
    }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }

    std::filesystem::path base;  // the temporary folder; `root` and anything "outside" it live here
    std::filesystem::path root;
    // Declared before the engine, so it is constructed earlier and destroyed later, and can
    // capture messages from the engine's whole life.
    LogCapture log;
    Engine engine;
};

}  // namespace AssetTests
}  // namespace Platform
