/*
 * Tests the path from scene components to draw lists, and the material files, particles, debug
 * lines and templates that feed it. RenderFixture keeps an engine, a camera and a RenderLists for
 * small scenes of boxes. MaterialFiles points the static resource root at a temporary folder, so
 * tests can write their own JSON. The remaining tests build their own engine, among them the draw
 * call budget of a level-sized scene. Logged errors are compared as whole lines, so changing a
 * message means changing the expected text here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/assets/resources.h"
#include "platform/assets/template_loader.h"
#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/fx/fx_system.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/debug_draw.h"
#include "platform/render/effect_lists.h"
#include "platform/render/level_scene_fixture.h"
#include "platform/render/render_lists.h"
#include "platform/render/render_world.h"
#include "platform/render/texture_names.h"
#include "platform/ui/ui_system.h"

namespace Platform {
namespace {

// Wraps a material made in code, so the render tests need no material files. An alpha below 1
// makes it transparent, which the sorting test relies on.
AssetRef<Material> Tint(const char* name, Color color) {
    AssetRef<Material> ref;
    ref.Set(name, Material::Make(name, color));
    return ref;
}

// The camera stands at (0, 5, −10) and looks at the origin, so boxes near the origin are in view
// and larger z means farther away.
struct RenderFixture : ::testing::Test {
    RenderFixture() {
        RegisterEngineComponents();
        SceneObject* o = engine.CreateObject("Main Camera");
        o->GetTransform()->SetPosition({0, 5, -10});
        o->GetTransform()->LookAt({0, 0, 0});
        camera = o->AddComponent<Camera>();
    }
    // Sets neither mesh nor material, so boxes share the defaults and can batch together.
    MeshRenderer* AddBox(const Vector3& at) {
        SceneObject* o = engine.CreateObject("box");
        o->GetTransform()->SetPosition(at);
        return o->AddComponent<MeshRenderer>();
    }
    // Reuses the same lists on each call, so a second Build in a test also shows that nothing is
    // left over from the first.
    const RenderLists& Build() {
        lists.Build(engine.Service<RenderWorld>(), CameraView::From(*camera));
        return lists;
    }
    // Rebuilds, then reads the colours in draw order. Slots of one renderer with the same mesh and
    // texture have equal sort keys, so the tie on the instance index keeps them in slot order.
    std::vector<Color> OpaqueColors() {
        std::vector<Color> colors;
        for (const DrawBatch& b : Build().OpaqueBatches())
            for (std::uint32_t i = 0; i < b.instanceCount; ++i)
                colors.push_back(lists.Instances()[b.firstInstance + i].color);
        return colors;
    }

    Engine engine;
    Camera* camera = nullptr;
    RenderLists lists;
};

TEST_F(RenderFixture, MaterialSlotsAreReplacedOnlyThroughTheSetters) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    MeshRenderer* r = AddBox({0, 0, 0});
    r->SetMaterials({Tint("red", red), Tint("green", green)});
    EXPECT_EQ(OpaqueColors(), (std::vector<Color>{red, green}));  // a second slot draws the mesh again

    std::vector<AssetRef<Material>> copy = r->Materials();
    copy[1] = Tint("blue", blue);
    EXPECT_EQ(r->GetMaterial(1)->color, green);  // a copy: nothing changed yet
    r->SetMaterials(copy);
    EXPECT_EQ(OpaqueColors(), (std::vector<Color>{red, blue}));

    r->SetMaterial(Tint("green", green));  // the first slot only
    EXPECT_EQ(OpaqueColors(), (std::vector<Color>{green, blue}));
    EXPECT_EQ(r->MaterialCount(), 2u);

    // With no materials the renderer still draws once, with the default material.
    r->SetMaterials({});
    EXPECT_EQ(OpaqueColors(), (std::vector<Color>{MeshRenderer::DefaultMaterial().color}));
}

TEST_F(RenderFixture, CullsWhatTheCameraCannotSeeAndForgetsDisabledRenderers) {
    MeshRenderer* seen = AddBox({0, 0, 0});
    AddBox({0, 0, -40});  // behind the camera, far from the shadowed slice
    // Both boxes count as renderers; culling only lowers `visible`.
    EXPECT_EQ(Build().Stats().renderers, 2u);
    EXPECT_EQ(lists.Stats().visible, 1u);
    seen->SetEnabled(false);
    // Disabling takes the renderer out of the world's list, so the count drops as well, and the
    // box left over is the one out of view.
    EXPECT_EQ(Build().Stats().renderers, 1u);
    EXPECT_EQ(lists.Stats().visible, 0u);
    engine.DestroyImmediate(seen->GetSceneObject());
    // Destroying an already disabled renderer must not take another one off the list.
    EXPECT_EQ(Build().Stats().renderers, 1u);
}

TEST_F(RenderFixture, TransparentSurfacesDrawFarToNearAfterOpaqueOnes) {
    // Depths along the view are about 14.8 for z = 4 and 7.6 for z = −4, so the red box must come
    // first.
    AddBox({0, 0, 4})->SetMaterial(Tint("far", {1, 0, 0, 0.5f}));
    AddBox({0, 0, -4})->SetMaterial(Tint("near", {0, 0, 1, 0.5f}));
    AddBox({0, 0, 0})->SetMaterial(Tint("wall", {0, 1, 0, 1}));
    Build();
    // The green wall has alpha 1 and goes to the opaque list, so it does not separate the two
    // transparent boxes.
    ASSERT_EQ(lists.OpaqueBatches().size(), 1u);
    ASSERT_EQ(lists.TransparentBatches().size(), 1u);  // same mesh, consecutive: one draw
    const DrawBatch& t = lists.TransparentBatches()[0];
    ASSERT_EQ(t.instanceCount, 2u);
    // Red is the far box and blue the near one.
    EXPECT_EQ(lists.Instances()[t.firstInstance].color.r, 1.0f);
    EXPECT_EQ(lists.Instances()[t.firstInstance + 1].color.b, 1.0f);
}

// The budget: a level's 480 character parts, 50 props and the ground, shadows included, 20 particle systems
// and two lightning bolts, and a canvas of 60 elements.
TEST(RenderBudget, LevelSizedSceneDrawsInAtMostOneHundredCalls) {
    Engine engine;
    // The screen size is static state, so it is reset at the end to keep it from reaching other
    // tests.
    Screen::SetSize(540, 960);
    LevelSceneFixture scene(engine);
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    RenderLists lists;
    EffectLists effects;
    const CameraView view = CameraView::From(*scene.camera);
    // Build comes before both AddExtra calls because it resets the totals they add to.
    lists.Build(engine.Service<RenderWorld>(), view);
    effects.Build(engine.FindService<FxSystem>(), view);
    lists.AddExtra(effects.DrawCalls(), effects.Triangles());
    const UiDrawList& canvas = engine.Service<UiSystem>().BuildDrawList();
    // Six indices are two triangles, one quad, so this asks for at least one quad per canvas
    // element.
    EXPECT_GE(canvas.Indices().size(), std::size_t{LevelSceneFixture::CanvasElements} * 6);
    // Three indices make a triangle, which turns the canvas index count into the unit the
    // statistics use.
    lists.AddExtra(static_cast<std::uint32_t>(canvas.Batches().size()), canvas.Indices().size() / 3);
    const RenderStats& s = lists.Stats();
    EXPECT_EQ(effects.Quads().size(),
              std::size_t{LevelSceneFixture::ParticleSystems * LevelSceneFixture::ParticlesEach});
    EXPECT_EQ(effects.Batches().size(), std::size_t{LevelSceneFixture::EffectLooks});
    EXPECT_FALSE(effects.StripIndices().empty());
    // The leading 1 is the ground.
    EXPECT_EQ(s.renderers, 1u + LevelSceneFixture::Characters * LevelSceneFixture::PartsPerCharacter +
                               LevelSceneFixture::Props);
    // Integer arithmetic: for the 480 parts, 50 props and ground named above, 531 renderers, more
    // than 398 must be visible and, by the next check, more than 265 must cast shadows.
    EXPECT_GT(s.visible, s.renderers * 3 / 4);  // most of it is on screen: the budget is not met by culling
    EXPECT_GT(s.shadowCasters, s.renderers / 2);
    EXPECT_LE(s.drawCalls, 100u);
    // Colour does not split a batch, so the count is bounded by the number of different meshes,
    // however many materials the scene uses.
    EXPECT_LE(lists.OpaqueBatches().size(), AllPrimitiveShapes.size());
    EXPECT_LE(lists.ShadowBatches().size(), AllPrimitiveShapes.size());
    std::uint32_t drawn = 0;
    for (const DrawBatch& b : lists.OpaqueBatches()) drawn += b.instanceCount;
    // Visible counts renderers while batches count slots; they agree only because each renderer in
    // this scene draws one opaque slot.
    EXPECT_EQ(drawn, s.visible);
    Screen::Reset();
}

// Gives each test an empty materials folder. The process id in its name keeps test processes
// running at the same time apart. The resource root and the cache are static, so both are set up
// here and undone in the destructor; without the clearing, the file "broken", which two tests
// write with different contents, could be served from the cache.
struct MaterialFiles : ::testing::Test {
    MaterialFiles() {
        root = std::filesystem::temp_directory_path() / ("tb_materials_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "materials");
        Resources::SetRoot(root);
        AssetLoader<Material>::ClearCache();
    }
    ~MaterialFiles() override {
        Resources::SetRoot({});
        AssetLoader<Material>::ClearCache();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(root / "materials" / (name + ".json")) << text;
    }
    std::filesystem::path root;
};

TEST_F(MaterialFiles, LoadsByNameOnceAndShares) {
    Write(
        "grass",
        R"({"color": "#4d993380", "emission": [0.1, 0.2, 0.3], "texture": "sprites/grass.png", "tiling": [4, 2]})");
    AssetRef<Material> a;
    AssetRef<Material> b;
    ASSERT_TRUE(a.Load("grass"));
    ASSERT_TRUE(b.Load("grass"));
    // Compares pointers: both references must share one material, not hold equal copies.
    EXPECT_EQ(a.Get(), b.Get());
    // The hex pair 99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(a->color.g, 0.6f, 1e-6f);
    EXPECT_NEAR(a->color.a, 128.0f / 255.0f, 1e-6f);
    // The file does not set `transparent`; it follows from the alpha 80 in hex, 128 / 255.
    EXPECT_TRUE(a->transparent);  // alpha below 1
    // Three numbers leave the alpha at 1.
    EXPECT_EQ(a->emission, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_NE(a->TextureId(), 0u);
    EXPECT_EQ(a->tiling, Vector2(4.0f, 2.0f));

    // A negative zero is read as zero: no sign bit reaches a shader.
    Write("zeros", R"({"color": [-0.0, 0, -0], "emission": [-0.0, 0, 0], "tiling": [-0.0, 0]})");
    AssetRef<Material> zeros;
    ASSERT_TRUE(zeros.Load("zeros"));
    // Tests the sign bit because −0.0 compares equal to 0.0, so an equality check would pass
    // either way.
    for (const float channel : {zeros->color.r, zeros->color.b, zeros->emission.r, zeros->tiling.x})
        EXPECT_FALSE(std::signbit(channel));
}

// Each file holds one fault, and the expected line names the file, the place of the fault inside
// it and what was found.
TEST_F(MaterialFiles, BadFilesLogOneLineAndLoadNothing) {
    Write("typo", R"({"colour": [1, 0, 0]})");
    Write("short", R"({"color": [1, 0]})");
    Write("word", R"({"emission": [1, "x", 0]})");
    // The text ends after 10 characters, so the parser reports column 11, one past the end.
    Write("broken", R"({"color": )");
    Write("negative", R"({"color": [1, -0.5, 0]})");
    // Above the largest float, about 3.4e38, but a valid double, so it parses and the range check
    // reports it. The 1e309 below exceeds a double as well and already fails in the parser.
    Write("huge", R"({"emission": [1e39, 0, 0]})");
    Write("overflow", R"({"color": [1e309, 0, 0]})");
    Write("mirrored", R"({"tiling": [-2, 1]})");
    // Just above the largest float, testing the upper limit closely.
    Write("endless", R"({"tiling": [1, 3.5e38]})");
    Write("number", "9");
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"typo",
         "assets/materials/typo.json: /colour: expected one of color, emission, texture, tiling, "
         "transparent, "
         "unlit, additive, found an unknown key"},
        {"short",
         "assets/materials/short.json: /color: expected [r, g, b] or [r, g, b, a] numbers in 0..1, or "
         "\"#rrggbb\" / \"#rrggbbaa\", found an array of 2"},
        {"word", "assets/materials/word.json: /emission/1: expected a number, found a string"},
        {"broken",
         "assets/materials/broken.json: line 1, column 11 (byte 11): syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"negative",
         "assets/materials/negative.json: /color/1: expected a number of at least 0 within float range, "
         "found "
         "-0.5"},
        {"huge",
         "assets/materials/huge.json: /emission/0: expected a number of at least 0 within float range, found "
         "1e+39"},
        {"overflow",
         "assets/materials/overflow.json: line 1, column 16 (byte 16): number overflow parsing '1e309'"},
        {"mirrored",
         "assets/materials/mirrored.json: /tiling/0: expected a number of at least 0 within float range, "
         "found "
         "-2"},
        {"endless",
         "assets/materials/endless.json: /tiling/1: expected a number of at least 0 within float range, "
         "found "
         "3.5e+38"},
        {"number", "assets/materials/number.json: /: expected an object, found a number"},
        {"../escape", "Material: refused name \"../escape\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so lines from an earlier one cannot count.
        LogCapture capture;
        AssetRef<Material> ref;
        EXPECT_FALSE(ref.Load(c.name));
        EXPECT_FALSE(ref);
        // Compares the whole list, so a second error line fails the test as much as a wrong one.
        EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.line});
    }
    // No such file: quiet, so that whoever named it gives the one line with the place it was named.
    LogCapture capture;
    AssetRef<Material> missing;
    EXPECT_FALSE(missing.Load("missing"));
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// A room's shapes reach the debug lines only when the renderer collects them, and go after the frame.
TEST(DebugDraw, SourcesDrawOnlyWhenCollected) {
    // Counts how often it is asked, which separates registering a source from drawing it. It is
    // declared before the engine and so is destroyed after it, and the pointer given to AddSource
    // stays valid throughout.
    struct Boxes : DebugShapeSource {
        void DrawDebugShapes(DebugDraw& draw) override {
            ++asked;
            draw.Box({0, 1, 0}, {1, 2, 3}, Math::Euler({0, 90, 0}), {1, 0, 0, 1});
        }
        int asked = 0;
    } boxes;
    Engine engine;
    DebugDraw& draw = engine.Service<DebugDraw>();
    draw.AddSource(&boxes);
    // Adding the source alone must not call it.
    EXPECT_EQ(boxes.asked, 0);
    draw.Collect();
    ASSERT_EQ(draw.Lines().size(), 12u);  // a box's edges
    EXPECT_EQ(boxes.asked, 1);
    for (const DebugLine& l : draw.Lines()) {  // every edge runs along one box axis: x 1, y 2, z 3 half sizes
        float length = glm::length(l.to - l.from);
        // Edges are twice the half sizes 1, 2 and 3, so 2, 4 or 6 long.
        EXPECT_TRUE(std::abs(length - 2) < 1e-4f || std::abs(length - 4) < 1e-4f ||
                    std::abs(length - 6) < 1e-4f);
        // Holds for each edge start because the quarter turn about Y puts the half size 3 on x,
        // and a corner then lies at x = 3 or −3.
        EXPECT_NEAR(std::abs(l.from.x), 3.0f, 1e-4f);  // turned 90°: z half size along x
    }
    engine.Frame(1.0f / 60.0f);  // a new frame starts empty
    EXPECT_TRUE(draw.Lines().empty());
    draw.RemoveSource(&boxes);
    // Collecting again after the removal shows that the source is really gone, not just that the
    // lines were cleared.
    draw.Collect();
    EXPECT_TRUE(draw.Lines().empty());
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// Particles reach the world through their system's space, tinted and blended as their material says, and a
// flat render mode never shares a draw with camera-facing quads.
TEST_F(MaterialFiles, ParticlesTakeTheirLookAndWorldPlace) {
    Write("spark", R"({"color": [1, 0.5, 0.5, 1], "additive": true})");
    Engine engine;
    // Builds a system whose particles stay at its origin: no start speed and a zero-sized emission
    // box. Automatic play is off, so the 3 particles from Emit are the only ones.
    auto addSystem = [&](const char* material, ParticleRenderMode mode, const Vector3& at) {
        SceneObject* o = engine.CreateObject("fx");
        o->GetTransform()->SetPosition(at);
        auto* p = o->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->startSpeed = {0.0f, 0.0f};
        p->shape = ParticleShape::Box;
        p->shapeBoxSize = Vector3(0.0f);
        p->startColor = {0.5f, 1.0f, 1.0f, 1.0f};
        p->material = material;
        p->renderMode = mode;
        p->Emit(3);
        return p;
    };
    addSystem("spark", ParticleRenderMode::Billboard, {5, 0, 0});
    addSystem("", ParticleRenderMode::Billboard, {0, 0, 0});
    // Differs from the system before it only in render mode, so a separate batch must come from
    // the mode alone.
    addSystem("", ParticleRenderMode::HorizontalBillboard, {0, 0, 0});
    // Names an image rather than a material file, and its texture id is looked for below.
    addSystem("fx/smoke.png", ParticleRenderMode::Billboard, {0, 0, 0});
    EffectLists effects;
    effects.Build(engine.FindService<FxSystem>(), CameraView{});
    // Four different looks give four batches, and 4 × 3 particles give 12 quads.
    ASSERT_EQ(effects.Batches().size(), 4u);
    ASSERT_EQ(effects.Quads().size(), 12u);
    int additive = 0, flat = 0, textured = 0;
    for (const ParticleBatch& b : effects.Batches()) {
        EXPECT_EQ(b.count, 3u);
        if (b.blend == BlendMode::Additive) {
            ++additive;
            for (const ParticleQuad& q : effects.Quads().subspan(b.first, b.count)) {
                // The particles were emitted at their system's origin, so the x of 5 can only come
                // from the object's position.
                EXPECT_NEAR(q.position.x, 5.0f, 1e-4f);               // local space, moved with its object
                // Per channel: 0.5 × 1, 1 × 0.5 and 1 × 0.5.
                EXPECT_EQ(q.color, (Color{0.5f, 0.5f, 0.5f, 1.0f}));  // start colour × material tint
            }
        }
        flat += b.horizontal ? 1 : 0;
        // Interning the same name again gives the same id, so the ids can be compared directly.
        textured += b.textureId == TextureNames::Intern("fx/smoke.png") ? 1 : 0;
    }
    EXPECT_EQ(additive, 1);
    EXPECT_EQ(flat, 1);
    EXPECT_EQ(textured, 1);
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// The room's components as a template file names them: every declared field loads, references and material
// assets included, and a live copy draws and drives the camera.
// One fault, one line: a template naming a material that does not exist gets the template's line (with the
// place of the name), one naming a broken material file only that file's line.
TEST_F(MaterialFiles, TemplatesNamingABadMaterialGiveOneLine) {
    RegisterEngineComponents();
    Engine engine;
    Write("broken", R"({"color": [1, 0]})");
    // Puts the material name into a template that is otherwise valid, so the name is the only
    // possible fault.
    const auto text = [](const char* material) {
        return std::string(
                   R"({"components": [{"type": "MeshRenderer", "fields": {"materials": [{"asset": ")") +
               material + R"("}]}}]})";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"no_such_material",
         "t.json: /components/0/fields/materials/0/asset: expected the name of an existing asset, found "
         "\"no_such_material\""},
        {"broken",
         "assets/materials/broken.json: /color: expected [r, g, b] or [r, g, b, a] numbers in 0..1, "
         "or \"#rrggbb\" / \"#rrggbbaa\", found an array of 2"},
    };
    for (const auto& [material, line] : cases) {
        LogCapture capture;
        // Counted before loading, so the last check can show that a refused template leaves no
        // objects behind.
        const std::size_t objects = engine.ObjectCount();
        // The source name "t.json" is the prefix of the expected line in the first case; in the
        // second the material file names itself.
        EXPECT_EQ(TemplateLoader::LoadTemplate(engine, text(material), "t.json", "T"), nullptr);
        EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{line}) << material;
        EXPECT_EQ(engine.ObjectCount(), objects);
    }
}

// Takes one template through loading, instantiation, a frame and a list build, and checks the
// fields at each stage.
TEST(RenderTemplates, CameraRigAndRenderersLoadFromATemplate) {
    RegisterEngineComponents();
    Engine engine;
    LogCapture capture;
    // The follow camera refers to the hero by its id. Zero damping lets the camera reach its place
    // within the single frame run below.
    const char* text = R"({
      "name": "Diorama",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "fields": {"fieldOfView": 45, "backgroundColor": "#102030"}}]},
        {"name": "Hero", "id": "hero", "transform": {"position": [2, 0, 3]},
         "children": [{"name": "Body", "components": [{"type": "SkinnedPartRenderer", "fields": {
             "shape": "Capsule", "materials": [{"asset": "demo/blue"}, {"asset": "demo/skin"}],
             "castShadows": false}}]}]},
        {"name": "Follow Camera", "transform": {"rotation": [60, 0, 0]},
         "components": [{"type": "VirtualCamera", "fields": {"priority": 11, "follow": {"ref": "hero"},
             "followOffset": [0, 6.5, -3], "damping": [0, 0, 0], "fieldOfView": 45}}]},
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "fields": {"shadowStrength": 0.5, "ambientSky": [0.4, 0.4, 0.5]}}]}
      ]})";
    // The result is the original to copy from, not a running object; on failure the first captured
    // line is printed as the reason.
    SceneObject* dormant = TemplateLoader::LoadTemplate(engine, text, "diorama.json", "Diorama");
    ASSERT_NE(dormant, nullptr) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
    SceneObject* live = engine.Instantiate(dormant);
    // The frame must run before the camera checks, as it is what moves the main camera onto the
    // follow camera.
    engine.Frame(1.0f / 60.0f);

    auto* body = live->GetComponentInChildren<SkinnedPartRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Shape(), PrimitiveShape::Capsule);
    ASSERT_EQ(body->MaterialCount(), 2u);
    EXPECT_EQ(body->Materials()[1].Name(), "demo/skin");
    // A fallback to the default material would mean that the named asset did not arrive.
    EXPECT_NE(body->GetMaterial(0), &MeshRenderer::DefaultMaterial());
    EXPECT_FALSE(body->castShadows);

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetSceneObject()->Name(), "Main Camera");
    // The last hex pair of #102030 is 30, which is 48.
    EXPECT_NEAR(camera->backgroundColor.b, 48.0f / 255.0f, 1e-6f);
    // The brain put the camera on the follow camera: the hero's copy + the offset, pitched down 60°.
    const Vector3 expected = Vector3(2, 0, 3) + Vector3(0, 6.5f, -3);
    // The expected place is (2, 6.5, 0); the offset is added along the world axes, without the
    // camera's pitch.
    EXPECT_NEAR(glm::length(camera->GetTransform()->Position() - expected), 0.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(camera->GetTransform()->Rotation(), Math::Euler({60, 0, 0})), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 45.0f);

    RenderLists lists;
    lists.Build(engine.Service<RenderWorld>(), CameraView::From(*camera));
    // Counts renderers, not draws: the body has two material slots but is one visible renderer.
    EXPECT_EQ(lists.Stats().visible, 1u);
    // The body is the only renderer and its castShadows was loaded as false.
    EXPECT_EQ(lists.Stats().shadowCasters, 0u);
    // Build copies the strength only when the light has shadows on, so this also shows that the
    // shadow branch ran.
    EXPECT_FLOAT_EQ(lists.Constants().shadowStrength, 0.5f);
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace Platform
