#pragma once
// Fades a sprite to an alpha over a duration, after an optional delay, tinting it white: the colour written
// is (1, 1, 1, alpha). The engine draws 2D sprites as graphics, so the sprite is a Platform::Graphic. Cancels
// itself once the sprite no longer exists. Reusable from a MemoryPool (SetInfo, Reset).

#include <functional>

#include "core/pool/i_poolable.h"
#include "core/process/process.h"
#include "platform/math/math.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace Nimbra::Core::Runtime::Process {

class SpriteFadeProcess : public Process, public Pool::IPoolable {
public:
    SpriteFadeProcess() = default;
    // From the sprite's current alpha to `_toAlpha`; empties the attached list.
    void SetInfo(Platform::Graphic* _spriteRenderer, float _toAlpha, float _duration, float _delay = 0.0f,
                 std::function<void()> _onCompletedAction = nullptr);

    void Update(float dt) override;
    void Pause(bool isPause) override { (void)isPause; }
    void OnBegin() override { t = 0.0f; }
    void OnTerminate() override;

    void Reset() override { t = 0.0f; }
    // alpha = from + (to - from) * t / duration, kept between from and to.
    virtual void TimeUpdated();

    Platform::Ref<Platform::Graphic> spriteRenderer;
    float fromAlpha = 1.0f;
    float toAlpha = 1.0f;
    float t = 0.0f;         // seconds
    float duration = 0.0f;  // seconds
    float delay = 0.0f;     // seconds
    bool isDelaying = false;
    std::function<void()> onCompletedAction;
    Platform::Color curColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Nimbra::Core::Runtime::Process
