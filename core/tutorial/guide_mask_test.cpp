#include "core/tutorial/guide_mask.h"

#include <gtest/gtest.h>

#include "core/components/core_components.h"
#include "core/tutorial/camera_tools.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_scene.h"

namespace Nimbra::Core::Runtime::Tutorial {
namespace {

using namespace Platform;

// A full-screen mask over a 1080 x 1920 canvas (scale 1: world units are canvas units), its hole rectangle as
// a child, and a button to highlight, drawn under the mask.
class GuideMaskTest : public ::testing::Test {
protected:
    GuideMaskTest() {
        RegisterCoreComponents();
        button =
            scene.Add<Image>("button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {200, 100}});
        mask = scene.Add<GuideMask>("mask", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        mask->SetColor(Color{0, 0, 0, 0.7f});
        SceneObject* area = scene.Element("area", {}, mask->GetTransform());
        mask->SetTargetArea(area->GetComponent<RectTransform>());
        mask->Init();
        scene.Frame();
    }
    const UiMesh& Mesh() { return mask->UpdatedMesh(1.0f); }
    Vector2 Vertex(std::size_t i) { return Mesh().Vertices()[i].position; }

    UiTestScene scene;
    Image* button = nullptr;
    GuideMask* mask = nullptr;
};

TEST_F(GuideMaskTest, HoleSitsOverTheHighlightedElementInMaskUnits) {
    mask->Play(button->GetRectTransform());
    // The button spans x 540..740 and y 1110..1210 on the canvas; the mask's origin is the canvas centre.
    EXPECT_NEAR(mask->TargetMin().x, 0.0f, 1e-3f);
    EXPECT_NEAR(mask->TargetMin().y, 150.0f, 1e-3f);
    EXPECT_NEAR(mask->TargetMax().x, 200.0f, 1e-3f);
    EXPECT_NEAR(mask->TargetMax().y, 250.0f, 1e-3f);

    const Vector2 expected[] = {{-540, -960}, {0, 150},   {200, 150}, {540, -960},
                                {200, 250},   {540, 960}, {0, 250},   {-540, 960}};
    ASSERT_EQ(Mesh().VertexCount(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(Vertex(i).x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(Vertex(i).y, expected[i].y, 1e-3f) << i;
        EXPECT_EQ(Mesh().Vertices()[i].color, UiColor32::From(Color{0, 0, 0, 0.7f}));
        EXPECT_EQ(Mesh().Vertices()[i].uv, Vector2(0.0f));
    }
    EXPECT_EQ(Mesh().Indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 3, 2, 4, 4, 5, 3,
                                                            6, 7, 5, 5, 4, 6, 7, 6, 1, 1, 0, 7}));
}

TEST_F(GuideMaskTest, TouchesPassOnlyInsideTheHole) {
    mask->Play(button->GetRectTransform());
    scene.Frame();
    UiSystem& ui = scene.Ui();
    EXPECT_EQ(ui.Raycast(Vector2(640, 1160)), button);  // inside: reaches the element under the mask
    EXPECT_EQ(ui.Raycast(Vector2(540, 1110)), button);  // the lower-left edge belongs to the element
    EXPECT_EQ(ui.Raycast(Vector2(539, 1160)), mask);    // one pixel to the left
    EXPECT_EQ(ui.Raycast(Vector2(640, 1109)), mask);    // one pixel below
    EXPECT_EQ(ui.Raycast(Vector2(740, 1160)), mask);    // the right edge is outside
    EXPECT_EQ(ui.Raycast(Vector2(100, 100)), mask);
}

TEST_F(GuideMaskTest, NoTargetCoversEverything) {
    mask->Play(button->GetRectTransform());
    mask->Play(nullptr);
    EXPECT_EQ(mask->TargetArea()->AnchoredPosition(), Vector2(1000, 1000));
    scene.Frame();  // the per-frame refresh closes the hole
    EXPECT_EQ(mask->TargetMin(), Vector2(0.0f));
    EXPECT_EQ(mask->TargetMax(), Vector2(0.0f));
    for (std::size_t i : {1u, 2u, 4u, 6u}) EXPECT_EQ(Vertex(i), Vector2(0.0f)) << i;
    EXPECT_EQ(scene.Ui().Raycast(Vector2(640, 1160)), mask);
}

TEST_F(GuideMaskTest, TheHoleFollowsItsAreaEveryFrameAndCloseHides) {
    mask->Play(button->GetRectTransform());
    mask->TargetArea()->SetAnchoredPosition(mask->TargetArea()->AnchoredPosition() + Vector2(-300, 0));
    scene.Frame();
    EXPECT_NEAR(mask->TargetMin().x, -300.0f, 1e-3f);
    EXPECT_NEAR(Vertex(1).x, -300.0f, 1e-3f);
    mask->TargetArea()->GetSceneObject()->SetActive(false);  // an area switched off is no hole
    scene.Frame();
    EXPECT_EQ(mask->TargetMax(), Vector2(0.0f));
    mask->Close();
    EXPECT_FALSE(mask->GetSceneObject()->ActiveSelf());
    mask->Play(nullptr);
    EXPECT_TRUE(mask->GetSceneObject()->ActiveSelf());
}

TEST_F(GuideMaskTest, InitRemembersTheMaskAndTheMainCamera) {
    EXPECT_EQ(GuideMask::Self(), mask);
    EXPECT_EQ(mask->GetCamera(), nullptr);  // no camera in this scene
    SceneObject* eye = scene.engine.CreateObject("eye");
    eye->SetTag("MainCamera");
    Camera* camera = eye->AddComponent<Camera>();
    GuideMask* other = scene.Add<GuideMask>("other", {});
    other->Init();
    EXPECT_EQ(GuideMask::Self(), other);
    EXPECT_EQ(other->GetCamera(), camera);
}

TEST(CameraToolsTest, OrthographicViewRectangle) {
    const UiRect rect = Utils::CameraTools::GetScreenRect(Vector3(10, 5, -10), 5.0f, 2.0f);
    EXPECT_EQ(rect, (UiRect{0, 0, 20, 10}));

    UiTestScene scene(2000, 1000);
    SceneObject* eye = scene.engine.CreateObject("eye");
    eye->GetTransform()->SetPosition(Vector3(10, 5, -10));
    eye->AddComponent<Camera>();
    EXPECT_EQ(Utils::CameraTools::GetScreenRect(5.0f), (UiRect{0, 0, 20, 10}));
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Tutorial
