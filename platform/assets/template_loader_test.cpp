/*
 * Checks, with GoogleTest, how JSON template text becomes a dormant tree of scene objects, and how
 * that tree behaves once it is instantiated. A test usually writes template files, loads one by
 * name through Resources::Load, inspects the resulting objects, and in some cases copies them with
 * the engine to see where references point afterwards. The loads share the engine's template cache
 * and the captured log, so the malformed-file checks clear both, the cache before a rewritten file
 * is loaded again and the log before its lines are compared exactly. References are compared by
 * pointer, which works because loading a cached template by name gives the same root again.
 */
#include "platform/assets/template_loader.h"

#include <nlohmann/json.hpp>

#include "platform/assets/asset_test_fixture.h"
#include "platform/assets/field_dump.h"
#include "platform/assets/template_store.h"

namespace Platform::AssetTests {
namespace {

// Adds nothing to Fixture; TEST_F takes the suite name from the class, so the derived type gives
// these tests a name of their own.
class TemplateLoaderTest : public Fixture {};

// Resolves a slash-separated path such as "Sub/Path" from the object's transform and gives null
// when no child matches. The object itself must not be null, because its transform is read at
// once.
SceneObject* Child(SceneObject* object, std::string_view path) {
    Transform* found = object->GetTransform()->Find(path);
    return found != nullptr ? found->GetSceneObject() : nullptr;
}

// Rotations are compared by the angle between them, because Euler conversion and rounded literals
// such as 0.7071068 rarely give bit-equal components.
bool Near(const Quaternion& a, const Quaternion& b) {
    return Math::Angle(a, b) < 0.01f;
}

// Uses EXPECT rather than ASSERT, so one run reports all the fields that differ. The list is kept
// by hand: a field added to All goes unchecked in the round trip until it gets a line here. Object
// references must be the same pointer on both sides, which holds for null and for assets, since
// both name the one cached root.
void ExpectSameFields(const All& a, const All& b) {
    EXPECT_EQ(a.Enabled(), b.Enabled());
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.v4, b.v4);
    EXPECT_TRUE(Near(a.turn, b.turn));
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.target.Get(), b.target.Get());
    EXPECT_EQ(a.other.Get(), b.other.Get());
    EXPECT_EQ(a.anchor.Get(), b.anchor.Get());
    EXPECT_EQ(a.material.Name(), b.material.Name());
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_EQ(a.targets, b.targets);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.center, b.center);
    EXPECT_EQ(a.wave, b.wave);
    EXPECT_EQ(a.waves, b.waves);
}

// Reads one file that sets the fields of All, then dumps the component, loads the dump as a second
// template and compares the two components field by field.
TEST_F(TemplateLoaderTest, EveryFieldKindIsReadAndSurvivesADumpRoundTrip) {
    // Written before anything loads, because hero names it as an asset and the load of hero fails
    // if the name can't be found.
    WriteTemplate("effects/spark", R"({"name": "Spark"})");
    WriteTemplate("hero", R"({
      "name": "Hero", "tag": "Player", "layer": "Water", "active": false,
      "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      "components": [{"type": "AssetTestAll", "fields": {
        "enabled": false, "flag": true, "count": -7, "big": 9007199254740993, "speed": 3.5, "precise": 0.1,
        "label": "h\u00e9ros", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "turn": [0, 0, 0.7071068, 0.7071068], "tint": "#ff000080", "kind": "Archer", "code": 200,
        "target": {"asset": "effects/spark"}, "other": null, "material": {"asset": "materials/stone"},
        "weights": [0.25, 1e-3], "targets": [null, {"asset": "effects/spark"}],
        "points": [[0, 0, 0], [1, 0, 0]], "grid": [[1, 2], [], [3]], "center": [0, 1, 0],
        "wave": {"delay": 0.5, "spawns": [{"count": 2, "unit": {"asset": "effects/spark"}}]},
        "waves": [{"color": "#00ff00", "spawns": [{"count": 1}, {"count": 3, "unit": {"asset": "effects/spark"}}]},
                  {"delay": 2}]}}]})");

    SceneObject* hero = Resources::Load("hero");
    ASSERT_NE(hero, nullptr) << testing::PrintToString(Errors());
    EXPECT_TRUE(hero->IsTemplate());
    EXPECT_EQ(hero->Name(), "Hero");
    EXPECT_EQ(hero->Tag(), "Player");
    // The file gives the layer by name; "Water" resolves to index 4. An integer from 0 to 31 is
    // the other accepted form.
    EXPECT_EQ(hero->Layer(), 4);
    EXPECT_FALSE(hero->ActiveSelf());
    EXPECT_EQ(hero->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    // Three numbers are read as Euler angles, so [0, 90, 0] is a quarter turn about y. Four
    // numbers would be read as a quaternion.
    EXPECT_TRUE(Near(hero->GetTransform()->LocalRotation(), Math::AngleAxis(90, Vector3(0, 1, 0))));
    EXPECT_EQ(hero->GetTransform()->LocalScale(), Vector3(2));

    All* all = hero->GetComponent<All>();
    ASSERT_NE(all, nullptr);
    // Hero's load already cached this template, so the call gives the very root that hero's asset
    // references hold, and the pointer comparisons below are meaningful.
    SceneObject* spark = Resources::Load("effects/spark");
    EXPECT_FALSE(all->Enabled());
    EXPECT_TRUE(all->flag);
    EXPECT_EQ(all->count, -7);
    // The value is 2^53 + 1, the smallest positive integer a double can't hold; a detour through
    // one would give 9007199254740992.
    EXPECT_EQ(all->big, 9007199254740993);  // not rounded through a double
    EXPECT_EQ(all->speed, 3.5f);
    EXPECT_EQ(all->precise, 0.1);
    // The JSON escape for U+00E9 must arrive as its two UTF-8 bytes, C3 A9. The C++ hex escape
    // ends before the "r" because that isn't a hex digit.
    EXPECT_EQ(all->label, "h\xc3\xa9ros");
    EXPECT_EQ(all->v2, Vector2(1, 2));
    EXPECT_EQ(all->v3, Vector3(1, 2, 3));
    EXPECT_EQ(all->v4, Vector4(1, 2, 3, 4));
    // The sine and cosine of 45 degrees are both about 0.7071068, so z and w with that value make
    // a 90 degree turn about z.
    EXPECT_TRUE(Near(all->turn, Math::AngleAxis(90, Vector3(0, 0, 1))));  // x, y, z, w
    // The last two hex digits are alpha: 80 is 128, giving 128 / 255, or about 0.502.
    EXPECT_EQ(all->tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(all->kind, UnitKind::Archer);
    // 200 is accepted here while 256 is refused among the malformed cases, so the loader checks an
    // enum number against a range. The cast allows comparison with a plain integer.
    EXPECT_EQ(static_cast<int>(all->code), 200);
    EXPECT_EQ(all->target.Get(), spark);
    EXPECT_EQ(all->other, nullptr);
    ASSERT_TRUE(all->material);
    EXPECT_EQ(all->material->name, "materials/stone");
    EXPECT_EQ(all->weights, (std::vector<float>{0.25f, 0.001f}));
    EXPECT_EQ(all->targets, (std::vector<Ref<SceneObject>>{nullptr, spark}));
    EXPECT_EQ(all->points, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}));
    // The empty middle list must stay as an element of its own; dropping it would shift [3] to
    // index 1.
    EXPECT_EQ(all->grid, (std::vector<std::vector<std::int32_t>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(all->center, Vector3(0, 1, 0));
    EXPECT_EQ(all->wave, (Wave{0.5f, Color(), {{2, spark}}}));
    // Keys a record leaves out keep their defaults.
    EXPECT_EQ(all->waves, (std::vector<Wave>{{0.0f, Color{0, 1, 0, 1}, {{1, nullptr}, {3, spark}}},
                                             {2.0f, Color(), {}}}));
    EXPECT_EQ(All::awakes, 0);  // dormant: no hooks

    // The dump speaks the file format: loading it again gives the same values (rotations go through Euler).
    const nlohmann::json dumped = nlohmann::json::parse(FieldDump::DumpFields(*all));
    // nlohmann turns a braced list into an object when all its elements are pairs starting with a
    // string, and into an array otherwise. The extra brace level around type and fields therefore
    // makes "components" an array of one object, which the index on the next statement relies on.
    nlohmann::json copy = {{"components", {{{"type", "AssetTestAll"}, {"fields", dumped}}}}};
    // The source component holds null here, so writing null explicitly keeps the copy equal to it
    // whatever form the dump gave this field.
    copy["components"][0]["fields"]["other"] = nullptr;
    WriteTemplate("copy", copy.dump());
    SceneObject* again = Resources::Load("copy");
    ASSERT_NE(again, nullptr) << testing::PrintToString(Errors());
    // Both sides were filled by the loader, one from the handwritten text and one from the dump,
    // so a difference means that dumping or reading it back changed a value.
    ExpectSameFields(*all, *again->GetComponent<All>());
    EXPECT_EQ(again->Name(), "copy");  // no "name": the template's own name

    // Colour and enum alternatives.
    WriteTemplate(
        "alt", R"({"components": [{"type": "AssetTestAll", "fields": {"tint": [0, 0.5, 1], "kind": 2}}]})");
    SceneObject* alt = Resources::Load("alt");
    ASSERT_NE(alt, nullptr) << testing::PrintToString(Errors());
    // Three numbers leave alpha out, and it becomes 1.
    EXPECT_EQ(alt->GetComponent<All>()->tint, (Color{0, 0.5f, 1, 1}));
    // An enum may be given by number as well as by name: 2 is Mage, the third name after Warrior
    // (0) and Archer (1).
    EXPECT_EQ(alt->GetComponent<All>()->kind, UnitKind::Mage);
    EXPECT_TRUE(Errors().empty());
}

// Refs resolve after the whole file (forward refs), object ids fit component fields through their first
// fitting component, and copies remap refs into the copied tree while keeping the others.
TEST_F(TemplateLoaderTest, ReferencesResolveInTheFileAndRemapOnInstantiate) {
    // Squad's component names "archer" and the child's names "archerOther" before the loader has
    // reached either definition. The same id "archer" is used for two field types on purpose:
    // "target" takes the object itself, while "other" has to look for a component on it.
    WriteTemplate("squad", R"({
      "name": "Squad", "id": "squad",
      "components": [{"type": "AssetTestAll", "id": "lead", "fields": {
        "target": {"ref": "archer"}, "other": {"ref": "archer"}, "anchor": {"ref": "squad"},
        "targets": [{"ref": "squad"}, {"ref": "archer"}, null],
        "waves": [{"delay": 1}, {"spawns": [{"unit": {"ref": "archer"}}, {"count": 4, "unit": {"ref": "squad"}}]}]}}],
      "children": [{"name": "Archer", "id": "archer", "components": [
        {"type": "AssetTestAll", "fields": {"other": {"ref": "archerOther"}, "target": {"ref": "squad"}}},
        {"type": "AssetTestOther", "id": "archerOther", "fields": {"peer": {"ref": "squad"}}}]}]})");
    log.Clear();
    SceneObject* squad = Resources::Load("squad");
    ASSERT_NE(squad, nullptr) << testing::PrintToString(Errors());
    SceneObject* archer = Child(squad, "Archer");
    ASSERT_NE(archer, nullptr);
    All* lead = squad->GetComponent<All>();
    Other* archerOther = archer->GetComponent<Other>();
    EXPECT_EQ(lead->target.Get(), archer);
    // The id names an object but the field wants an Other, so the reference lands on the Archer's
    // first component of that type.
    EXPECT_EQ(lead->other.Get(), archerOther);
    // A transform field accepts an object id in the same way and takes that object's transform.
    EXPECT_EQ(lead->anchor.Get(), squad->GetTransform());
    EXPECT_EQ(lead->targets, (std::vector<Ref<SceneObject>>{squad, archer, nullptr}));
    // The first spawn leaves out "count" and keeps 0; the second gives 4. References two records
    // deep have to be resolved just like those directly on the component.
    EXPECT_EQ(lead->waves[1].spawns, (std::vector<Spawn>{{0, archer}, {4, squad}}));  // inside nested records
    EXPECT_EQ(archer->GetComponent<All>()->other.Get(), archerOther);
    EXPECT_EQ(archer->GetComponent<All>()->target.Get(), squad);
    EXPECT_EQ(archerOther->peer.Get(), squad);

    // Turns the dormant template into a live tree. The references between Squad and Archer lie
    // inside the copied tree, so in the copy they must lead to live and liveArcher and not back to
    // the template.
    SceneObject* live = engine.Instantiate(squad);
    ASSERT_NE(live, nullptr);
    SceneObject* liveArcher = Child(live, "Archer");
    All* liveLead = live->GetComponent<All>();
    EXPECT_FALSE(live->IsTemplate());
    EXPECT_EQ(liveLead->target.Get(), liveArcher);
    EXPECT_EQ(liveLead->other.Get(), liveArcher->GetComponent<Other>());
    EXPECT_EQ(liveLead->anchor.Get(), live->GetTransform());
    EXPECT_EQ(liveLead->targets, (std::vector<Ref<SceneObject>>{live, liveArcher, nullptr}));
    EXPECT_EQ(liveLead->waves[0].delay, 1.0f);
    EXPECT_EQ(liveLead->waves[1].spawns, (std::vector<Spawn>{{0, liveArcher}, {4, live}}));
    EXPECT_EQ(liveArcher->GetComponent<Other>()->peer.Get(), live);
    EXPECT_EQ(lead->target.Get(), archer);  // the template is untouched
    // The copy holds two All components, one on the root and one on the Archer, and one Other.
    // Loading the template woke none of them, so the counts come from this copy alone.
    EXPECT_EQ(All::awakes, 2);
    EXPECT_EQ(Other::awakes, 1);

    // A clone of a live object keeps refs that point outside the copied tree.
    SceneObject* outsider = engine.CreateObject("Outsider");
    liveLead->target = outsider;
    // Here the source is a live object whose "target" leaves its tree while "other" stays within
    // it, so a single copy shows both outcomes: the first reference is kept and the second is
    // remapped.
    SceneObject* clone = engine.Instantiate(live);
    All* cloneLead = clone->GetComponent<All>();
    EXPECT_EQ(cloneLead->target.Get(), outsider);
    EXPECT_EQ(cloneLead->other.Get(), Child(clone, "Archer")->GetComponent<Other>());
    // Copies only the child. The parent isn't part of this copy, so references to it still name
    // the original parent.
    SceneObject* archerCopy = engine.Instantiate(liveArcher);
    EXPECT_EQ(archerCopy->GetComponent<Other>()->peer.Get(), live);  // its parent was outside the copy
    EXPECT_EQ(archerCopy->GetComponent<All>()->target.Get(), live);
    EXPECT_TRUE(Errors().empty());
}

// Puts the same template into one parent twice, with and without overrides, so that a write which
// reaches the shared cached template would show on the plain instance or on the template itself.
TEST_F(TemplateLoaderTest, NestedTemplatesAreCopiedAndOverridden) {
    WriteTemplate("effects/blood", R"({
      "name": "Blood", "components": [{"type": "AssetTestOther", "fields": {"value": 1, "peer": {"ref": "drop"}}}],
      "children": [{"name": "Sub", "children": [
        {"name": "Path", "id": "drop", "components": [{"type": "AssetTestOther", "fields": {"value": 5}}]}]}]})");
    // Under "overrides", "children" is an object keyed by path from the instance root, unlike the
    // array used elsewhere. The ids "fx" and "deep" belong to this file and can be referenced from
    // its own components, even though "deep" names an object that comes from the included
    // template.
    WriteTemplate("hero", R"({
      "name": "Hero",
      "components": [{"type": "AssetTestAll", "fields": {
        "target": {"ref": "fx"}, "other": {"ref": "deep"}, "targets": [{"asset": "effects/blood"}]}}],
      "children": [
        {"template": "effects/blood", "id": "fx", "overrides": {
          "name": "Splash", "active": false, "transform": {"position": [0, 1, 0]},
          "components": [{"type": "AssetTestOther", "fields": {"value": 2}}],
          "children": {"Sub/Path": {"id": "deep", "tag": "Drop",
                                    "components": [{"type": "AssetTestOther", "fields": {"value": 9}}]}}}},
        {"template": "effects/blood"}]})");

    SceneObject* hero = Resources::Load("hero");
    ASSERT_NE(hero, nullptr) << testing::PrintToString(Errors());
    SceneObject* blood = Resources::Load("effects/blood");  // cached while the hero was built
    ASSERT_NE(blood, nullptr);
    // The indexing below depends on both children being present, so a wrong count stops the test
    // here.
    ASSERT_EQ(hero->GetTransform()->ChildCount(), 2);
    SceneObject* splash = hero->GetTransform()->GetChild(0)->GetSceneObject();
    SceneObject* plain = hero->GetTransform()->GetChild(1)->GetSceneObject();
    EXPECT_TRUE(splash->IsTemplate());
    EXPECT_EQ(splash->Name(), "Splash");
    EXPECT_FALSE(splash->ActiveSelf());
    EXPECT_EQ(splash->GetTransform()->LocalPosition(), Vector3(0, 1, 0));
    // The override entry finds the existing component by its type and changes its value from 1 to
    // 2; it doesn't add a second one.
    EXPECT_EQ(splash->GetComponent<Other>()->value, 2);
    SceneObject* deep = Child(splash, "Sub/Path");
    EXPECT_EQ(deep->Tag(), "Drop");
    EXPECT_EQ(deep->GetComponent<Other>()->value, 9);
    // In the template's file this reference was written against the id "drop". After the include
    // it must follow the copy to this instance's own Sub/Path object, which the including file
    // calls "deep".
    EXPECT_EQ(splash->GetComponent<Other>()->peer.Get(), deep);  // the instance's own refs point into it

    // Overrides touch neither the cached template nor the other instance.
    EXPECT_EQ(plain->Name(), "Blood");
    EXPECT_EQ(plain->GetComponent<Other>()->value, 1);
    EXPECT_EQ(Child(plain, "Sub/Path")->GetComponent<Other>()->value, 5);
    EXPECT_EQ(blood->GetComponent<Other>()->value, 1);
    // "Untagged" is the tag of an object whose file gives none, so the "Drop" override didn't
    // reach the cached template.
    EXPECT_EQ(Child(blood, "Sub/Path")->Tag(), "Untagged");
    EXPECT_NE(blood, plain);

    All* all = hero->GetComponent<All>();
    EXPECT_EQ(all->target.Get(), splash);
    // An id given inside an override works like any other: the object is found first, then its
    // first component that fits the field.
    EXPECT_EQ(all->other.Get(), deep->GetComponent<Other>());
    EXPECT_EQ(all->targets, (std::vector<Ref<SceneObject>>{blood}));  // an asset names the cached root

    EXPECT_EQ(Other::awakes, 0);
    SceneObject* live = engine.Instantiate(hero);
    // The copied tree has four Other components, two under Splash and two under the plain
    // instance. Splash is inactive, which keeps its child asleep as well, so only the plain pair
    // wakes.
    EXPECT_EQ(Other::awakes, 2);  // the inactive Splash copy stays asleep
    SceneObject* liveSplash = live->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(live->GetComponent<All>()->target.Get(), liveSplash);
    EXPECT_EQ(live->GetComponent<All>()->targets, (std::vector<Ref<SceneObject>>{blood}));  // outside: kept
    EXPECT_FALSE(liveSplash->ActiveInHierarchy());
    EXPECT_TRUE(Errors().empty());
}

// Counts its after-write calls and notes what its fields held at the last one.
class Refresher : public Behaviour {
public:
    // Exposes just "value" and "target" besides the base class's own fields. The counter and the
    // seen values are deliberately not visited, so neither a file nor a copy carries them over,
    // and a new instance starts counting from 0.
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("value", value);
        v.Field("target", target);
    }
    // Takes a snapshot instead of letting the test read the fields later; that shows whether they
    // were already complete at the moment of the call.
    void OnFieldsWritten() override {
        ++calls;
        seenValue = value;
        seenTarget = target.Get();
    }
    std::int32_t value = 0;
    Ref<SceneObject> target;
    int calls = 0;
    std::int32_t seenValue = 0;
    SceneObject* seenTarget = nullptr;
};

// Follows the after-write hook through a plain load, an include with overrides and an
// instantiation, counting the calls each one makes.
TEST_F(TemplateLoaderTest, ComponentsHearOnceTheirFieldsAreWrittenReferencesIncluded) {
    // The type is local to this test, so it has to be registered before the load; an unregistered
    // type name is a load error.
    ComponentRegistry::Register<Refresher>("AssetTestRefresher");
    WriteTemplate("post", R"({"name": "Post", "transform": {"rotation": [0, 0, 0, 2]},
      "components": [{"type": "AssetTestRefresher", "fields": {"value": 3, "target": {"ref": "later"}}}],
      "children": [{"name": "Later", "id": "later"}]})");
    SceneObject* post = Resources::Load("post");
    ASSERT_NE(post, nullptr) << testing::PrintToString(Errors());
    const auto* refresher = post->GetComponent<Refresher>();
    EXPECT_EQ(refresher->calls, 1);
    EXPECT_EQ(refresher->seenTarget, Child(post, "Later"));  // a forward reference is set before the call
    // The file's four numbers are x, y, z, w, so [0, 0, 0, 2] has length 2 and becomes [0, 0, 0,
    // 1]. The constructor takes w first, which makes that Quaternion(1, 0, 0, 0).
    EXPECT_EQ(post->GetTransform()->LocalRotation(), Quaternion(1, 0, 0, 0));  // normalised once written

    // An instance hears once from its copy, then once for all its overrides.
    WriteTemplate("outer", R"({"children": [{"template": "post", "overrides": {"components": [
      {"type": "AssetTestRefresher", "fields": {"value": 4}},
      {"type": "AssetTestRefresher", "fields": {"value": 5}}]}}]})");
    SceneObject* outer = Resources::Load("outer");
    ASSERT_NE(outer, nullptr) << testing::PrintToString(Errors());
    SceneObject* instance = outer->GetTransform()->GetChild(0)->GetSceneObject();
    const auto* overridden = instance->GetComponent<Refresher>();
    // Two override entries address the same component, yet they cause one call together: one for
    // the copy plus one for the overrides gives 2, not 3. The entries apply in file order, so the
    // last value, 5, is the one seen.
    EXPECT_EQ(overridden->calls, 2);
    EXPECT_EQ(overridden->seenValue, 5);
    EXPECT_EQ(overridden->seenTarget, Child(instance, "Later"));

    // The copy starts from the overridden instance inside outer, so it sees 5 rather than the 3 in
    // post's own file, and it counts its single call from 0.
    const auto* live = engine.Instantiate(outer)->GetComponentInChildren<Refresher>();
    EXPECT_EQ(live->calls, 1);
    EXPECT_EQ(live->seenValue, 5);
    EXPECT_EQ(refresher->calls, 1);  // copying reads the source only
}

// A reference to the template being loaded is allowed, because it only needs the root object to
// exist already. Including itself as a child through "template" is an error instead, as the nested
// cases below show.
TEST_F(TemplateLoaderTest, ATemplateMayNameItselfAsAnAsset) {
    WriteTemplate(
        "spawner",
        R"({"components": [{"type": "AssetTestAll", "fields": {"target": {"asset": "spawner"}}}]})");
    SceneObject* spawner = Resources::Load("spawner");
    ASSERT_NE(spawner, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(spawner->GetComponent<All>()->target.Get(), spawner);
}

// One malformed text and the message expected after the file prefix. Plain C strings are enough
// for these; texts with NUL bytes or generated nesting use std::string pairs further down.
struct BrokenCase {
    const char* text;
    const char* error;
};

// Every malformed file gives exactly one error line, a null result and no object left in the engine, even
// when templates it included were loaded and cached on the way.
TEST_F(TemplateLoaderTest, MalformedFilesGiveOneErrorLineAndLeaveNothing) {
    // These helper files are needed by the cases below: "good" loads, "bare" loads but has no
    // component to fit a field, "inner" fails on its own, and "loop/b" includes whatever "case"
    // holds at the time, which closes a cycle.
    WriteTemplate("good", R"({"name": "Good", "components": [{"type": "AssetTestOther"}]})");
    WriteTemplate("bare", R"({})");
    WriteTemplate("inner", R"({"components": [{"type": "AssetTestOther", "fields": {"value": "x"}}]})");
    WriteTemplate("loop/b", R"({"children": [{"template": "case"}]})");
    const std::string at = "assets/templates/case.json: ";
    // Syntax errors give a position: in the second text the x is column 9 of its line and byte 23,
    // after 14 bytes of first line and newline. Other errors give a JSON pointer, where a slash
    // inside a key is written ~1, so "Sub/Nope" appears as Sub~1Nope. Several numbers sit just
    // outside a limit: layer 32, 2147483648 (2^31) for a 32-bit field and 18446744073709551615
    // (2^64 - 1) for a signed 64-bit one. 1e300 fits a double but not a float.
    const BrokenCase cases[] = {
        {R"({"name": "A",})",
         "line 1, column 14 (byte 14): syntax error while parsing object key - unexpected '}'; expected "
         "string "
         "literal"},
        {"{\"name\": \"A\",\n \"tag\": x}",
         "line 2, column 9 (byte 23): syntax error while parsing value - invalid literal; last read: "
         "'\"tag\": x'"},
        {"",
         "line 1, column 1 (byte 1): syntax error while parsing value - unexpected end of input; expected "
         "'[', "
         "'{', or a literal"},
        {"[1]", "/: expected an object, found [1]"},
        {R"({"colour": 1})",
         "/colour: expected a key of an object (name, id, tag, layer, active, transform, components, "
         "children), "
         "found \"colour\""},
        {R"({"keepAlive": true})",
         "/keepAlive: expected a key of an object (name, id, tag, layer, active, transform, components, "
         "children), found \"keepAlive\""},
        {R"({"name": 3})", "/name: expected a string, found 3"},
        {R"({"children": [{}, {"tag": "A", "layer": 1, "tag": "B"}]})",
         "/children/1/tag: expected a key not used before in this object, found \"tag\""},
        {R"({"layer": "Nope"})", "/layer: expected a layer name or an integer from 0 to 31, found \"Nope\""},
        {R"({"layer": 32})", "/layer: expected a layer name or an integer from 0 to 31, found 32"},
        {R"({"active": 1})", "/active: expected a boolean, found 1"},
        {R"({"transform": {"position": [1, 2]}})",
         "/transform/position: expected an array of 3 numbers, found [1,2]"},
        {R"({"transform": {"rotation": [1, 2]}})",
         "/transform/rotation: expected an array of 3 Euler angles or 4 quaternion numbers, found [1,2]"},
        {R"({"transform": {"size": [1, 2, 3]}})",
         "/transform/size: expected a field of Transform, found \"size\""},
        {R"({"components": {}})", "/components: expected an array of components, found {}"},
        {R"({"components": [{"fields": {}}]})",
         "/components/0: expected a component with a \"type\", found {\"fields\":{}}"},
        {R"({"components": [{"type": "HeroUnti"}]})",
         "/components/0/type: expected a registered component type, found \"HeroUnti\""},
        {R"({"components": [{"type": "Transform"}]})",
         "/components/0/type: expected a component type other than Transform (use \"transform\"), found "
         "\"Transform\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"sped": 1}}]})",
         "/components/0/fields/sped: expected a field of AssetTestAll, found \"sped\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"centre": [0, 1, 0]}}]})",
         "/components/0/fields/centre: expected a field of AssetTestAll, found \"centre\" (did you mean "
         "\"center\"?)"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"wave": [1]}}]})",
         "/components/0/fields/wave: expected an object of field values, found [1]"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"waves": [{}, {"colour": [1, 0, 0]}]}}]})",
         "/components/0/fields/waves/1/colour: expected a field of this record (delay, color, spawns), found "
         "\"colour\" (did you mean \"color\"?)"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"wave": {"spawns": [{}, {"cnt": 1}]}}}]})",
         "/components/0/fields/wave/spawns/1/cnt: expected a field of this record (count, unit), found "
         "\"cnt\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"waves": [{"spawns": [{"count": 1.5}]}]}}]})",
         "/components/0/fields/waves/0/spawns/0/count: expected a 32-bit integer, found 1.5"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"waves": [{"spawns": [{"unit": {"ref": "x"}}]}]}}]})",
         "/components/0/fields/waves/0/spawns/0/unit/ref: expected an id defined in this file, found \"x\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"speed": "fast"}}]})",
         "/components/0/fields/speed: expected a number, found \"fast\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"speed": 1e300}}]})",
         "/components/0/fields/speed: expected a number within float range, found 1e+300"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"count": 2.5}}]})",
         "/components/0/fields/count: expected a 32-bit integer, found 2.5"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"count": 2147483648}}]})",
         "/components/0/fields/count: expected a 32-bit integer, found 2147483648"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"big": 18446744073709551615}}]})",
         "/components/0/fields/big: expected a 64-bit integer, found 18446744073709551615"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"flag": "yes"}}]})",
         "/components/0/fields/flag: expected a boolean, found \"yes\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"label": null}}]})",
         "/components/0/fields/label: expected a string, found null"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"points": [[0, 0, 0], [1, "x", 0]]}}]})",
         "/components/0/fields/points/1/1: expected a number, found \"x\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"weights": 1}}]})",
         "/components/0/fields/weights: expected an array, found 1"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"tint": "#ff00"}}]})",
         "/components/0/fields/tint: expected an array of 3 or 4 numbers or a \"#rrggbb[aa]\" string, found "
         "\"#ff00\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"kind": "Archr"}}]})",
         "/components/0/fields/kind: expected one of \"Warrior\", \"Archer\", \"Mage\" or an integer, found "
         "\"Archr\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"code": 256}}]})",
         "/components/0/fields/code: expected an enum name or integer, found 256"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"code": "A"}}]})",
         "/components/0/fields/code: expected an integer (this enum has no value names), found \"A\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"target": "enemy"}}]})",
         "/components/0/fields/target: expected null, {\"ref\": id} or {\"asset\": name}, found \"enemy\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"target": {"ref": 5}}}]})",
         "/components/0/fields/target/ref: expected an id, found 5"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"target": {"ref": "enemy"}}}]})",
         "/components/0/fields/target/ref: expected an id defined in this file, found \"enemy\""},
        {R"({"id": "me", "components": [{"type": "AssetTestAll", "id": "all", "fields": {"other": {"ref": "all"}}}]})",
         "/components/0/fields/other/ref: expected the id of an object or component that fits this field, "
         "found "
         "\"all\" (AssetTestAll)"},
        {R"({"id": "me", "components": [{"type": "AssetTestAll", "fields": {"other": {"ref": "me"}}}]})",
         "/components/0/fields/other/ref: expected the id of an object or component that fits this field, "
         "found "
         "\"me\" (an object with no fitting component)"},
        {R"({"components": [{"type": "AssetTestAll", "id": "all", "fields": {"target": {"ref": "all"}}}]})",
         "/components/0/fields/target/ref: expected the id of an object or component that fits this field, "
         "found "
         "\"all\" (AssetTestAll)"},
        {R"({"id": "me", "children": [{"id": "me"}]})",
         "/children/0/id: expected an id not used before in this file, found \"me\""},
        {R"({"id": ""})", "/id: expected an id string, found \"\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"material": {"asset": "stone"}}}]})",
         "/components/0/fields/material/asset: expected the name of an existing asset, found \"stone\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"material": "materials/stone"}}]})",
         "/components/0/fields/material: expected null or {\"asset\": name}, found \"materials/stone\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"target": {"asset": "nope"}}}]})",
         "/components/0/fields/target/asset: expected the name of a template in assets/templates, found "
         "\"nope\""},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"other": {"asset": "bare"}}}]})",
         "/components/0/fields/other/asset: expected a template whose root fits this field, found \"bare\""},
        {R"({"children": [{"template": "nope"}]})",
         "/children/0/template: expected the name of a template in assets/templates, found \"nope\""},
        {R"({"children": [{"template": "../templates/good"}]})",
         "/children/0/template: expected a template name inside the asset folder, found "
         "\"../templates/good\""},
        {R"({"children": [{"template": "good", "name": "X"}]})",
         "/children/0/name: expected a key of a template instance (template, id, overrides), found \"name\""},
        {R"({"children": [{"template": "good", "overrides": {"components": [{"type": "AssetTestAll"}]}}]})",
         "/children/0/overrides/components/0/type: expected a component type present on \"Good\", found "
         "\"AssetTestAll\""},
        {R"({"children": [{"template": "good", "overrides": {"children": {"Sub/Nope": {}}}}]})",
         "/children/0/overrides/children/Sub~1Nope: expected a path to a child of \"Good\", found "
         "\"Sub/Nope\""},
        {R"({"children": [{"template": "good"}, {"name": "X", "active": "no"}]})",
         "/children/1/active: expected a boolean, found \"no\""},  // after a template was cached
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        WriteTemplate("case", c.text);
        engine.Service<TemplateStore>().Clear();  // a case that wrongly loads must not hide the next ones
        // Counted after the cache is cleared, so the comparison at the end of the case covers only
        // objects made by this load.
        const std::size_t objects = engine.ObjectCount();
        log.Clear();
        EXPECT_EQ(Resources::Load("case"), nullptr);
        // Comparing the whole list catches a second line, a different level or an extra message,
        // as well as wrong wording.
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, at + c.error}}));
        EXPECT_EQ(engine.ObjectCount(), objects);
    }

    // Errors inside included files are reported once, against the file that has them.
    const std::pair<const char*, std::string> nested[] = {
        {R"({"children": [{"template": "inner"}]})",
         "assets/templates/inner.json: /components/0/fields/value: expected a 32-bit integer, found \"x\""},
        {R"({"children": [{"template": "loop/b"}]})",
         "assets/templates/loop/b.json: /children/0/template: expected a template that does not include "
         "itself, "
         "found \"case\" (case -> loop/b -> case)"},
        {R"({"children": [{"template": "case"}]})",
         "assets/templates/case.json: /children/0/template: expected a template that does not include "
         "itself, "
         "found \"case\" (case -> case)"},
    };
    // The expected text has no common prefix here, because the fault may belong to the included
    // file. For the cycle, case includes loop/b, which includes case again, so the error stands
    // against loop/b.json and lists the whole path.
    for (const auto& [text, error] : nested) {
        SCOPED_TRACE(text);
        WriteTemplate("case", text);
        engine.Service<TemplateStore>().Clear();
        const std::size_t objects = engine.ObjectCount();
        log.Clear();
        EXPECT_EQ(Resources::Load("case"), nullptr);
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, error}}));
        EXPECT_EQ(engine.ObjectCount(), objects);
    }

    // Each included file is built inside the one including it: a chain of files is refused past maxNesting,
    // one short of it loads.
    const auto writeChain = [&](std::size_t files) {
        // Writes files 0 to files - 1, each including the next, and the last one includes nothing.
        // With 3 files, 0 includes 1, 1 includes 2, and 2 is the end. The length is part of the
        // folder name, so two chains of different length don't overwrite each other.
        for (std::size_t i = 0; i + 1 < files; ++i)
            WriteTemplate("chain" + std::to_string(files) + "/" + std::to_string(i),
                          R"({"children": [{"template": "chain)" + std::to_string(files) + "/" +
                              std::to_string(i + 1) + R"("}]})");
        WriteTemplate("chain" + std::to_string(files) + "/" + std::to_string(files - 1),
                      R"({"name": "End"})");
    };
    // The limit comes from the store, but the message expected below spells it out as 32, so a
    // change to the constant needs that text changed too.
    const std::size_t most = TemplateStore::maxNesting;
    writeChain(most);
    writeChain(most + 1);
    engine.Service<TemplateStore>().Clear();
    log.Clear();
    EXPECT_NE(Resources::Load("chain" + std::to_string(most) + "/0"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // Drops the chain that loaded, so that the count taken next starts without its templates.
    engine.Service<TemplateStore>().Clear();
    {
        const std::size_t objects = engine.ObjectCount();
        const std::string chain = "chain" + std::to_string(most + 1) + "/";
        log.Clear();
        EXPECT_EQ(Resources::Load(chain + "0"), nullptr);
        // With a limit of 32, the longer chain has files 0 to 32. Files 0 to 31 are already 32
        // deep, so the error is found in file 31, at the point where it names file 32.
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                                   {LogLevel::Error, "assets/templates/" + chain + std::to_string(most - 1) +
                                                         ".json: /children/0/template: expected a template "
                                                         "included at most 32 files deep, found \"" +
                                                         chain + std::to_string(most) + "\""}}));
        EXPECT_EQ(engine.ObjectCount(), objects);
    }

    // Text no table of literals can hold: NUL bytes, numbers beyond a double, nesting past the limit (the
    // loader recurses once per level), and deep values that must be described in a few words.
    auto nestedChildren = [](int levels, const std::string& innermost) {
        // Each level opens an object and an array, so it adds two to the nesting depth, and the
        // innermost text adds its own.
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"children": [)";
        text += innermost;
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    // Matches the 63 levels used below, one "/children/0" for each; the two numbers must change
    // together.
    std::string deepPointer;
    for (int i = 0; i < 63; ++i) deepPointer += "/children/0";
    // The string with NULs needs its length given, or it would end at the first one. The number
    // overflow is reported at the number's last character, column 69. In the 3000-level text each
    // level opens with 14 characters and two nestings, so 64 levels use up the 128 and the next
    // brace, at 64 * 14 + 1 = 897, is refused. The 100 arrays stay within the limit, parse, and
    // fail only as a name, described by element count instead of being printed in full.
    const std::pair<std::string, std::string> generated[] = {
        {std::string("{\"name\": \"A\"}\0\0\0{\"tag\": 3}", 24),
         "line 1, column 14 (byte 14): unexpected NUL byte (text files hold none)"},
        {R"({"components": [{"type": "AssetTestAll", "fields": {"precise": -1e309}}]})",
         "line 1, column 69 (byte 69): number overflow parsing '-1e309'"},
        {nestedChildren(3000, "{}"),
         "line 1, column 897 (byte 897): nesting deeper than 128 arrays and objects"},
        // 127 levels, within the limit: read to the bottom, and the fault deep down is named exactly.
        {nestedChildren(63, R"({"name": 3})"), deepPointer + "/name: expected a string, found 3"},
        {R"({"name": )" + std::string(100, '[') + std::string(100, ']') + "}",
         "/name: expected a string, found an array of 1 element"},
    };
    for (const auto& [text, error] : generated) {
        // Traces the message and not the text, which may hold NUL bytes or run to about 48,000
        // characters.
        SCOPED_TRACE(error);
        WriteTemplate("case", text);
        engine.Service<TemplateStore>().Clear();
        const std::size_t objects = engine.ObjectCount();
        log.Clear();
        EXPECT_EQ(Resources::Load("case"), nullptr);
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, at + error}}));
        EXPECT_EQ(engine.ObjectCount(), objects);
    }
    TemplateLoader::Scene scene;
    log.Clear();
    // A scene goes through the same number check: 1e309 is beyond a double, and its last digit is
    // column 18. The name passed in only labels the message, since the text is given directly.
    EXPECT_FALSE(TemplateLoader::LoadScene(engine, R"({"objects": [1e309]})", "scene.json", scene));
    EXPECT_EQ(log.Lines(),
              (std::vector<LogCapture::Line>{{LogLevel::Error,
                                              "scene.json: line 1, column 18 (byte 18): number overflow "
                                              "parsing '1e309'"}}));

    // Direct use names the file as given; a fixed file loads.
    EXPECT_EQ(TemplateLoader::LoadTemplate(engine, "{", "memory.json", "M"), nullptr);  // ends early
    // Only the last error is compared, because the log hasn't been cleared since the scene check
    // above. The text is one character long, so its end is reported as column 2.
    EXPECT_EQ(
        Errors().back(),
        "memory.json: line 1, column 2 (byte 2): syntax error while parsing object key - unexpected end of "
        "input; expected string literal");
    // No cache clear is needed here: the previous load of "case" failed and left nothing behind,
    // so the rewritten file is read afresh.
    WriteTemplate("case", R"({"children": [{"template": "good"}]})");
    EXPECT_NE(Resources::Load("case"), nullptr);
}

}  // namespace
}  // namespace Platform::AssetTests
