#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/process/fade_in_process.h"
#include "core/process/fade_out_process.h"
#include "core/process/process_manager.h"
#include "core/process/process_rythmer.h"
#include "core/process/sprite_fade_process.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"

namespace Nimbra::Core::Runtime::Process {
namespace {

using Platform::Color;
using Platform::Graphic;

// Every constructor of both fades, on a graphic whose alpha is 0.5: the alpha at the start and at the end.
struct FadeCase {
    const char* name;
    std::function<std::unique_ptr<InterpolateProcess>(Graphic*)> make;
    float from;
    float to;
};

class Fades : public ::testing::TestWithParam<FadeCase> {};

TEST_P(Fades, MoveOnlyTheAlphaFromItsStartToItsEnd) {
    Platform::Engine engine;
    auto* graphic = engine.CreateObject("g")->AddComponent<Graphic>();
    graphic->SetColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
    std::unique_ptr<InterpolateProcess> fade = GetParam().make(graphic);
    ProcessManager manager;
    manager.LaunchProcess(fade.get());
    manager.UpdateProcesses(0.5f);
    EXPECT_FLOAT_EQ(graphic->Alpha(), (GetParam().from + GetParam().to) / 2.0f);
    manager.UpdateProcesses(0.5f);
    const Color end = graphic->GetColor();
    EXPECT_EQ((Color{end.r, end.g, end.b, 0.0f}), (Color{0.2f, 0.4f, 0.6f, 0.0f}));  // untouched
    EXPECT_FLOAT_EQ(end.a, GetParam().to);
    EXPECT_TRUE(manager.Processes().empty());
}

template <class F, class... Args>
std::function<std::unique_ptr<InterpolateProcess>(Graphic*)> Make(Args... args) {
    return [=](Graphic* g) { return std::make_unique<F>(1.0f, g, args...); };
}

const FadeCase kFadeCases[] = {
    {"InDefault", Make<FadeInProcess>(), 1.0f, 0.0f},
    {"InFromCurrent", Make<FadeInProcess>(true), 0.5f, 0.0f},
    {"InNotFromCurrent", Make<FadeInProcess>(false), 1.0f, 0.0f},
    {"InToEnd", Make<FadeInProcess>(0.25f), 1.0f, 0.25f},
    {"InStartAndEnd", Make<FadeInProcess>(0.8f, 0.2f), 0.8f, 0.2f},
    {"InCurrentToEnd", Make<FadeInProcess>(0.25f, true), 0.5f, 0.25f},
    {"OutDefault", Make<FadeOutProcess>(), 0.0f, 1.0f},
    {"OutFromCurrent", Make<FadeOutProcess>(true), 0.5f, 1.0f},
    {"OutNotFromCurrent", Make<FadeOutProcess>(false), 0.0f, 1.0f},
    {"OutToEnd", Make<FadeOutProcess>(0.75f), 0.0f, 0.75f},
    {"OutStartAndEnd", Make<FadeOutProcess>(0.2f, 0.8f), 0.2f, 0.8f},
    {"OutCurrentToEnd", Make<FadeOutProcess>(0.25f, true), 0.5f, 0.25f},
};

std::string FadeName(const ::testing::TestParamInfo<FadeCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Fades, ::testing::ValuesIn(kFadeCases), FadeName);

TEST(SpriteFadeProcess, TintsTheSpriteWhiteWhileFadingFromItsCurrentAlpha) {
    Platform::Engine engine;
    auto* sprite = engine.CreateObject("sprite")->AddComponent<Graphic>();
    sprite->SetColor(Color{0.2f, 0.4f, 0.6f, 0.8f});
    SpriteFadeProcess fade;
    int completed = 0;
    fade.SetInfo(sprite, 0.0f, 1.0f, 0.5f, [&] { ++completed; });
    ProcessManager manager;
    manager.LaunchProcess(&fade);
    manager.UpdateProcesses(0.5f);  // the delay ends; nothing changes yet
    EXPECT_EQ(sprite->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    manager.UpdateProcesses(0.5f);
    EXPECT_EQ(sprite->GetColor(), (Color{1.0f, 1.0f, 1.0f, 0.4f}));
    manager.UpdateProcesses(0.5f);
    EXPECT_EQ(sprite->GetColor(), (Color{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(manager.Processes().empty());
}

TEST(SpriteFadeProcess, CancelsItselfOnceTheSpriteIsGone) {
    Platform::Engine engine;
    auto* sprite = engine.CreateObject("sprite")->AddComponent<Graphic>();
    SpriteFadeProcess fade;
    fade.SetInfo(sprite, 0.0f, 1.0f);
    ProcessManager manager;
    manager.LaunchProcess(&fade);
    engine.DestroyImmediate(sprite->GetSceneObject());
    Platform::LogCapture capture;
    manager.UpdateProcesses(0.25f);
    EXPECT_EQ(capture.Texts(Platform::LogLevel::Info), (std::vector<std::string>{"count down Cancel"}));
    EXPECT_TRUE(manager.Processes().empty());
}

// Fades its own graphic through the scene's rythmer, holding the fade as a member.
class FadingPanel : public Platform::Behaviour {
public:
    void Start() override {
        fade = std::make_unique<FadeInProcess>(1.0f, GetSceneObject()->GetComponent<Graphic>());
        rythmer->GetProcessManager()->LaunchProcess(fade.get());
    }
    ProcessRythmer* rythmer = nullptr;
    std::unique_ptr<FadeInProcess> fade;
};

TEST(FadeOwner, DestroyedInTheMiddleOfAFadeTakesItOutOfTheManager) {
    Platform::Engine engine;
    auto* rythmer = engine.CreateObject("rythmer")->AddComponent<ProcessRythmer>();
    Platform::SceneObject* panel = engine.CreateObject("panel");
    auto* graphic = panel->AddComponent<Graphic>();
    panel->AddComponent<FadingPanel>()->rythmer = rythmer;
    const ProcessManager& manager = *rythmer->GetProcessManager();
    engine.Frame(0.25f);
    engine.Frame(0.25f);
    EXPECT_FLOAT_EQ(graphic->Alpha(), 0.5f);
    ASSERT_EQ(manager.Processes().size(), 1u);
    engine.Destroy(panel);
    engine.Frame(0.25f);  // the panel, and its fade with it, go at the end of this frame
    EXPECT_TRUE(manager.Processes().empty());
    for (int i = 0; i < 4; ++i) engine.Frame(0.25f);  // the manager runs on, touching nothing of it
    EXPECT_TRUE(manager.Processes().empty());
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Process
