/*
 * Checks dumps by parsing them back and comparing them with expected JSON, using objects created
 * in the fixture's engine. The first test covers the field kinds on one component, the second
 * covers whole objects with and without their subtree, and the last compares transform state
 * before and after dumping. Json here sorts its keys, so these comparisons ignore key order, and
 * order is looked up in the raw text instead.
 */
#include "platform/assets/field_dump.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_test_fixture.h"

namespace Platform::AssetTests {
namespace {

using Json = nlohmann::json;

class FieldDumpTest : public Fixture {};

// Takes target and owner separately because a component's label has its owner's name but its own
// id; for an object, both arguments are the same.
std::string Label(const Object& target, const SceneObject& owner) {
    return owner.Name() + "#" + std::to_string(target.InstanceId());
}

TEST_F(FieldDumpTest, FieldsShowRefsByNameAndIdAssetsAndEnumsByName) {
    WriteTemplate("fx", R"({"name": "Fx"})");
    // A loaded template, so the list entry pointing at it must dump as an asset, while pet, an
    // ordinary object, dumps as a ref.
    SceneObject* fx = Resources::Load("fx");
    SceneObject* hero = engine.CreateObject("Hero");
    SceneObject* pet = engine.CreateObject("Pet", hero->GetTransform());
    auto* all = hero->AddComponent<All>();
    auto* other = pet->AddComponent<Other>();
    all->speed = 0.1f;
    all->turn = Math::Euler(Vector3(0, 90, 0));
    all->kind = UnitKind::Mage;
    all->code = static_cast<RawCode>(7);
    all->target = pet;
    all->other = other;
    all->targets = {fx, nullptr};
    all->material.Load("materials/stone");
    all->grid = {{1}, {}};
    // The second wave keeps its defaults, which lets it be compared below with the untouched
    // `wave` field.
    all->waves = {{0.25f, Color{0, 0, 1, 1}, {{2, pet}}}, {}};

    const Json dump = Json::parse(FieldDump::DumpFields(*all));
    EXPECT_EQ(dump["speed"], 0.1);  // the float's shortest form
    // The angle went through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(dump["turn"][1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(dump["kind"], "Mage");
    EXPECT_EQ(dump["code"], 7);
    EXPECT_EQ(dump["target"], (Json{{"ref", Label(*pet, *pet)}}));
    EXPECT_EQ(dump["other"], (Json{{"ref", Label(*other, *pet)}, {"type", "AssetTestOther"}}));
    EXPECT_EQ(dump["anchor"], nullptr);
    EXPECT_EQ(dump["targets"], Json::parse(R"([{"asset": "fx"}, null])"));
    EXPECT_EQ(dump["material"], (Json{{"asset", "materials/stone"}}));
    EXPECT_EQ(dump["grid"], Json::parse("[[1], []]"));
    EXPECT_EQ(dump["tint"], Json::parse("[1, 1, 1, 1]"));
    EXPECT_EQ(dump["wave"], Json::parse(R"({"delay": 0, "color": [1, 1, 1, 1], "spawns": []})"));
    Json wave = Json::parse(R"({"delay": 0.25, "color": [0, 0, 1, 1], "spawns": [{"count": 2}]})");
    // Added after parsing because the label contains an instance id known only at run time.
    wave["spawns"][0]["unit"] = {{"ref", Label(*pet, *pet)}};
    EXPECT_EQ(dump["waves"][0], wave);
    EXPECT_EQ(dump["waves"][1], dump["wave"]);
    // Declaration order, base class first.
    const std::string text = FieldDump::DumpFields(*all);
    EXPECT_LT(text.find("\"enabled\""), text.find("\"flag\""));
    EXPECT_LT(text.find("\"flag\""), text.find("\"grid\""));
}

TEST_F(FieldDumpTest, ObjectsShowTheirTreeInFullOrAsReferences) {
    SceneObject* hero = engine.CreateObject("Hero");
    hero->SetTag("Player");
    hero->GetTransform()->SetLocalPosition({1, 2, 3});
    SceneObject* pet = engine.CreateObject("Pet", hero->GetTransform());
    pet->SetActive(false);
    pet->AddComponent<Other>()->value = 4;

    const Json flat = Json::parse(FieldDump::DumpObject(*hero, false));
    EXPECT_EQ(flat["name"], "Hero");
    EXPECT_EQ(flat["instanceId"], hero->InstanceId());
    EXPECT_EQ(flat["tag"], "Player");
    EXPECT_EQ(flat["layer"], "Default");
    EXPECT_EQ(flat["active"], true);
    EXPECT_EQ(flat["transform"],
              Json::parse(R"({"position": [1, 2, 3], "rotation": [0, 0, 0], "scale": [1, 1, 1]})"));
    // The object has no added components, and its transform must not be listed here as well.
    EXPECT_EQ(flat["components"], Json::array());
    // The extra pair of braces makes an array holding one object, where two pairs would make just
    // the object.
    EXPECT_EQ(flat["children"], (Json{{{"ref", Label(*pet, *pet)}}}));

    const Json deep = Json::parse(FieldDump::DumpObject(*hero, true));
    const Json& child = deep["children"][0];
    EXPECT_EQ(child["name"], "Pet");
    EXPECT_EQ(child["active"], false);
    EXPECT_EQ(child["components"][0]["type"], "AssetTestOther");
    EXPECT_EQ(child["components"][0]["fields"],
              Json::parse(R"({"enabled": true, "value": 4, "peer": null})"));
}

// The inspector dumps every frame it is open: that must not count as a change of the pose (systems mirroring
// transforms would redo their work, and a replay would differ) nor touch the stored rotation.
TEST_F(FieldDumpTest, DumpingATransformLeavesItUnchanged) {
    SceneObject* hero = engine.CreateObject("Hero");
    SceneObject* pet = engine.CreateObject("Pet", hero->GetTransform());
    Transform* transform = hero->GetTransform();
    // Turning the parent also affects the child's world pose, so the change counts of both are
    // watched.
    transform->SetLocalRotation(Math::Euler(Vector3(10, 20, 30)));
    (void)pet->GetTransform()->Position();  // clean: a new change would be counted
    const Quaternion rotation = transform->LocalRotation();
    const std::uint32_t changes = transform->ChangeCount();
    const std::uint32_t petChanges = pet->GetTransform()->ChangeCount();

    FieldDump::DumpFields(*transform);
    // The recursive form also reads the child's transform, which the call above does not reach.
    FieldDump::DumpObject(*hero, true);
    EXPECT_EQ(transform->ChangeCount(), changes);
    EXPECT_EQ(pet->GetTransform()->ChangeCount(), petChanges);
    // Compares bytes, so even a tiny rounding change from a trip through Euler angles would show.
    EXPECT_EQ(std::memcmp(&transform->LocalRotation(), &rotation, sizeof rotation), 0);
}

}  // namespace
}  // namespace Platform::AssetTests
