#pragma once
// Fades a UI graphic's alpha over a duration (from 0 to 1 unless told otherwise); red, green and blue stay.
// A graphic that no longer exists is left alone.

#include "core/process/interpolate_process.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace Nimbra::Core::Runtime::Process {

class FadeOutProcess : public InterpolateProcess {
public:
    FadeOutProcess(float duration, Platform::Graphic* graphic);                         // 0 -> 1
    FadeOutProcess(float duration, Platform::Graphic* graphic, bool fromCurrentAlpha);  // current (or 0) -> 1
    FadeOutProcess(float duration, Platform::Graphic* graphic, float endAlpha);         // 0 -> endAlpha
    FadeOutProcess(float duration, Platform::Graphic* graphic, float startAlpha, float endAlpha);
    FadeOutProcess(float duration, Platform::Graphic* graphic, float endAlpha, bool fromCurrentAlpha);

    // The graphic's colour with alpha = CurrentValue.
    void TimeUpdated() override;

    Platform::Ref<Platform::Graphic> graphic;
};

}  // namespace Nimbra::Core::Runtime::Process
