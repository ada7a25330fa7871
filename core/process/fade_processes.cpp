#include <algorithm>
#include <utility>

#include "core/process/delayed_step.h"
#include "core/process/fade_in_process.h"
#include "core/process/fade_out_process.h"
#include "core/process/sprite_fade_process.h"

namespace Nimbra::Core::Runtime::Process {
namespace {

float AlphaOr(const Platform::Graphic* graphic, bool fromCurrentAlpha, float otherwise) {
    return fromCurrentAlpha && graphic != nullptr ? graphic->Alpha() : otherwise;
}

void WriteAlpha(const Platform::Ref<Platform::Graphic>& graphic, float alpha) {
    if (Platform::Graphic* g = graphic.Get()) g->SetAlpha(alpha);
}

}  // namespace

// FadeInProcess: default 1 -> 0
// -------------------------------------------------------------------------------------

FadeInProcess::FadeInProcess(float seconds, Platform::Graphic* target)
    : InterpolateProcess(seconds, 1.0f, 0.0f), graphic(target) {}
FadeInProcess::FadeInProcess(float seconds, Platform::Graphic* target, bool fromCurrentAlpha)
    : InterpolateProcess(seconds, AlphaOr(target, fromCurrentAlpha, 1.0f), 0.0f), graphic(target) {}
FadeInProcess::FadeInProcess(float seconds, Platform::Graphic* target, float endAlpha)
    : InterpolateProcess(seconds, 1.0f, endAlpha), graphic(target) {}
FadeInProcess::FadeInProcess(float seconds, Platform::Graphic* target, float startAlpha, float endAlpha)
    : InterpolateProcess(seconds, startAlpha, endAlpha), graphic(target) {}
FadeInProcess::FadeInProcess(float seconds, Platform::Graphic* target, float endAlpha, bool fromCurrentAlpha)
    : InterpolateProcess(seconds, AlphaOr(target, fromCurrentAlpha, 1.0f), endAlpha), graphic(target) {}

void FadeInProcess::TimeUpdated() {
    WriteAlpha(graphic, CurrentValue());
}

// FadeOutProcess: default 0 -> 1
// ------------------------------------------------------------------------------------

FadeOutProcess::FadeOutProcess(float seconds, Platform::Graphic* target)
    : InterpolateProcess(seconds, 0.0f, 1.0f), graphic(target) {}
FadeOutProcess::FadeOutProcess(float seconds, Platform::Graphic* target, bool fromCurrentAlpha)
    : InterpolateProcess(seconds, AlphaOr(target, fromCurrentAlpha, 0.0f), 1.0f), graphic(target) {}
FadeOutProcess::FadeOutProcess(float seconds, Platform::Graphic* target, float endAlpha)
    : InterpolateProcess(seconds, 0.0f, endAlpha), graphic(target) {}
FadeOutProcess::FadeOutProcess(float seconds, Platform::Graphic* target, float startAlpha, float endAlpha)
    : InterpolateProcess(seconds, startAlpha, endAlpha), graphic(target) {}
FadeOutProcess::FadeOutProcess(float seconds, Platform::Graphic* target, float endAlpha,
                               bool fromCurrentAlpha)
    : InterpolateProcess(seconds, AlphaOr(target, fromCurrentAlpha, 0.0f), endAlpha), graphic(target) {}

void FadeOutProcess::TimeUpdated() {
    WriteAlpha(graphic, CurrentValue());
}

// SpriteFadeProcess
// -------------------------------------------------------------------------------------------------

void SpriteFadeProcess::SetInfo(Platform::Graphic* _spriteRenderer, float _toAlpha, float _duration,
                                float _delay, std::function<void()> _onCompletedAction) {
    spriteRenderer = _spriteRenderer;
    fromAlpha = _spriteRenderer != nullptr ? _spriteRenderer->Alpha() : 1.0f;
    toAlpha = _toAlpha;
    duration = _duration;
    delay = _delay;
    onCompletedAction = std::move(_onCompletedAction);
    isDelaying = _delay > 0.0f;
    Attached().clear();
}

void SpriteFadeProcess::Update(float dt) {
    StepDelayed(
        t, isDelaying, delay, duration, dt, [this] { TimeUpdated(); },
        [this] { SetState(ProcessState::TERMINATED); });
}

void SpriteFadeProcess::TimeUpdated() {
    Platform::Graphic* sprite = spriteRenderer.Get();
    if (sprite == nullptr) {
        Cancel();
        return;
    }
    const float portion = duration > 0.0f ? t / duration : 1.0f;
    const float alpha = fromAlpha + (toAlpha - fromAlpha) * portion;
    curColor.a = std::clamp(alpha, std::min(fromAlpha, toAlpha), std::max(fromAlpha, toAlpha));
    sprite->SetColor(curColor);
}

void SpriteFadeProcess::OnTerminate() {
    t = duration;
    TimeUpdated();
    if (onCompletedAction) onCompletedAction();
}

}  // namespace Nimbra::Core::Runtime::Process
