#include "mechanics/key/key_button.h"

#include <gtest/gtest.h>

#include "mechanics/key/key_horizontal_button.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

// Level set-up snaps each key button to its starting pose, whatever pose the template left it in.
TEST(KeyButton, TestOffAndTestOnSnapPlateAndDoor) {
    struct Case {
        const char* what;
        bool horizontal;
        float startDoor, pressedDoor;  // degrees about the vertical axis
    };
    const Case cases[] = {{"key button", false, 90.0f, 0.0f}, {"horizontal key button", true, 0.0f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Engine engine;
        Platform::SceneObject* root = engine.CreateObject("Key");
        KeyButton* button =
            c.horizontal ? root->AddComponent<KeyHorizontalButton>() : root->AddComponent<KeyButton>();
        Platform::SceneObject* plate = engine.CreateObject("plate", root->GetTransform());
        plate->GetTransform()->SetPosition({2.0f, 0.4f, -1.0f});
        Platform::SceneObject* hinge = engine.CreateObject("hinge");
        hinge->GetTransform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
        Platform::SceneObject* door = engine.CreateObject("door", hinge->GetTransform());
        button->spikeModel = plate->GetTransform();
        button->door = door->AddComponent<Door>();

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

}  // namespace
}  // namespace Trailblade
