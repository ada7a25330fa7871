#include "bench/bench_scenes.h"

#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/anim_components.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/device/screen.h"
#include "platform/fx/fx_components.h"
#include "platform/fx/particle_system.h"
#include "platform/input/touch_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_sprite_library.h"
#include "platform/ui/ui_system.h"

namespace Bench {

using namespace Platform;

namespace {

// Stands in for a unit's attack receiver: the attack routine fires "Attack" again once the clip completes.
class Attacker : public AnimationEventReceiver {
public:
    Attacker() {
        RegisterEvent("OnMeleeAttack", [this] { ++hits; });
        RegisterEvent("OnRangeAttack", [this] { ++hits; });
        RegisterEvent("OnAttackComplete", [this] { GetComponent<Animator>()->SetTrigger(attack); });
    }
    int hits = 0;
    static inline const int attack = Animator::StringToHash("Attack");
};

SceneObject* Element(Engine& engine, const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    SceneObject* o = engine.CreateObject(name, parent);
    RectTransform* rect = RectTransform::Require(o);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

}  // namespace

void BuildAnimatedSquad(Engine& engine, int count, int** hits) {
    RegisterAnimComponents();
    for (int i = 0; i < count; ++i) {
        SceneObject* unit = engine.CreateObject("unit");
        SceneObject* body = engine.CreateObject("body", unit->GetTransform());
        for (const char* part : {"head", "arm_l", "arm_r", "leg_l", "leg_r"})
            engine.CreateObject(part, body->GetTransform());
        engine.CreateObject("weapon", body->GetTransform()->Find("arm_r"));
        auto* attacker = unit->AddComponent<Attacker>();
        if (hits != nullptr && i == 0) *hits = &attacker->hits;
        auto* animator = unit->AddComponent<Animator>();
        animator->controller.Load(i % 2 == 0 ? "hero" : "hero_ranged");
        animator->speed = 0.8f + 0.01f * static_cast<float>(i);  // out of step with one another
        animator->SetTrigger("Attack");
    }
}

std::vector<ParticleSystem*> BuildParticleField(Engine& engine, int count) {
    RegisterFxComponents();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < count; ++i) {
        SceneObject* object = engine.CreateObject("fx");
        object->SetActive(false);
        auto* s = object->AddComponent<ParticleSystem>();
        s->maxParticles = 200;
        s->rateOverTime = 100.0f;
        s->startLifetime = {1.8f, 2.2f};
        s->startSpeed = {1.0f, 3.0f};
        s->gravityModifier = 0.3f;
        s->shape = ParticleShape::Sphere;
        s->simulationSpace = i % 2 == 0 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        s->colorKeys = {Color{1, 1, 1, 1}, Color{1, 0.5f, 0, 0.8f}, Color{0.2f, 0.2f, 0.2f, 0}};
        s->sizeKeys = {0.5f, 1.0f, 0.2f};
        s->bursts = {{0.0f, 50.0f}};
        object->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        object->SetActive(true);
        systems.push_back(s);
    }
    return systems;
}

FullCanvas::FullCanvas(Engine& e) : engine(e) {
    Screen::SetSize(1080, 1920);
    RegisterUiComponents();
    UiSpriteLibrary::Add("icon", {"ui/icons.png", {0, 0}, {0.5f, 0.5f}, {128, 128}, {64, 64}, {}});
    UiSpriteLibrary::Add("frame", {"ui/frames.png", {0, 0}, {1, 1}, {64, 64}, {32, 32}, {16, 16, 16, 16}});
    SceneObject* root = engine.CreateObject("canvas");
    RectTransform::Require(root);
    root->AddComponent<Canvas>();
    // Six panels of ten graphics: a sliced frame, icons, flat bars; a button and a label on the first five.
    for (int p = 0; p < 6; ++p) {
        SceneObject* panel = Element(engine, "panel", root->GetTransform(), {0.5f, 1.0f},
                                     {0.0f, -150.0f - 300.0f * static_cast<float>(p)}, {1000, 280});
        UiPanel* animated = panel->AddComponent<UiPanel>();
        if (p == 5) fading = animated;
        for (int g = 0; g < 10; ++g) {
            SceneObject* o = Element(engine, "item", panel->GetTransform(), {0.0f, 0.5f},
                                     {60.0f + 95.0f * static_cast<float>(g), 0.0f}, {90, 90});
            Image* image = o->AddComponent<Image>();
            if (g == 0) {
                image->SetSprite("frame");
                image->SetType(ImageType::Sliced);
            } else if (g % 2 == 1) {
                image->SetSprite("icon");
            }
            if (g == 9 && p < 5) {
                o->AddComponent<Button>()->AddOnClick([this] { ++clicks; });
                SceneObject* text =
                    Element(engine, "label", o->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 60});
                Label* label = text->AddComponent<Label>();
                label->SetText("Level " + std::to_string(p + 1));
                label->SetAlignment(TextAlignment::MiddleCenter);
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        SceneObject* text = Element(engine, "counter", root->GetTransform(), {0.0f, 0.0f},
                                    {150.0f + 200.0f * static_cast<float>(i), 60.0f}, {180, 60});
        text->AddComponent<Label>()->SetText(std::to_string(1000 * (i + 1)) + " gold");
    }
    fading->hideDuration = 1e9f;  // fades for the whole run: colours change every frame, meshes never
    fading->hideEase = Ease::Linear;
    fading->Hide();
    engine.Service<TouchInput>().Press(1, {540, 30});  // a finger held on the game area, moving every frame
}

FullCanvas::~FullCanvas() {
    UiSpriteLibrary::Clear();
    Screen::Reset();
}

void FullCanvas::Step(int frame) {
    engine.Service<TouchInput>().Move(1, {540.0f + static_cast<float>(frame % 50), 30.0f});
    engine.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(engine.Service<UiSystem>().BuildDrawList().Vertices().data());
}

}  // namespace Bench
