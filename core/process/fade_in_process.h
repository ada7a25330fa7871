#pragma once
// Fades a UI graphic's alpha over a duration (from 1 to 0 unless told otherwise); red, green and blue stay.
// A graphic that no longer exists is left alone.

#include "core/process/interpolate_process.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace Nimbra::Core::Runtime::Process {

class FadeInProcess : public InterpolateProcess {
public:
    FadeInProcess(float duration, Platform::Graphic* graphic);                         // 1 -> 0
    FadeInProcess(float duration, Platform::Graphic* graphic, bool fromCurrentAlpha);  // current (or 1) -> 0
    FadeInProcess(float duration, Platform::Graphic* graphic, float endAlpha);         // 1 -> endAlpha
    FadeInProcess(float duration, Platform::Graphic* graphic, float startAlpha, float endAlpha);
    FadeInProcess(float duration, Platform::Graphic* graphic, float endAlpha, bool fromCurrentAlpha);

    // The graphic's colour with alpha = CurrentValue.
    void TimeUpdated() override;

    Platform::Ref<Platform::Graphic> graphic;
};

}  // namespace Nimbra::Core::Runtime::Process
