/*
 * Animates the click ring by elapsed unscaled time. Awake stores the image's alpha and hides it,
 * Play restarts the clock, and Update feeds a progress from 0 to 1 to Apply, which sets scale and
 * alpha.
 */
#include "ui/hand/hand_click_effect.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace Trailblade {

void HandClickEffect::Awake() {
    image = GetComponent<Platform::Image>();
    // The template's alpha is the ring's at the press; until one, it is not seen.
    if (Platform::Image* i = image.Get()) {
        alpha = i->Alpha();
        i->SetAlpha(0.0f);
    }
}

void HandClickEffect::Play() {
    elapsed = 0.0f;
    // Set before Apply, which writes alpha 0 while not playing.
    playing = true;
    Apply(0.0f);
}

void HandClickEffect::Update() {
    if (!playing) return;
    elapsed += Platform::Time::UnscaledDeltaTime();
    const float t = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
    Apply(t);
    if (t >= 1.0f) playing = false;
}

void HandClickEffect::Apply(float t) {
    // Linear: with the default scales, t = 0.5 gives 0.4 + 0.9 * 0.5 = 0.85 at half the alpha.
    const float s = startScale + (endScale - startScale) * t;
    GetTransform()->SetLocalScale(Platform::Vector3(s, s, 1.0f));
    if (Platform::Image* i = image.Get()) i->SetAlpha(playing && t < 1.0f ? alpha * (1.0f - t) : 0.0f);
}

void HandClickEffect::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("duration", duration);
    v.Field("startScale", startScale);
    v.Field("endScale", endScale);
}

}  // namespace Trailblade
