#pragma once
// The hand's click: a ring on the overlay canvas that grows and fades where the finger pressed. A world-space
// particle system would be drawn behind the screen canvas, out of the overlay's reach, so the click is a UI
// graphic of its own: Play() shows it, it runs `duration` seconds (unscaled time, so a slowed game still
// shows touches at their pace) and hides itself.

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"

namespace Trailblade {

class HandClickEffect : public Platform::Behaviour {
public:
    float duration = 0.3f;    // seconds
    float startScale = 0.4f;  // of the rectangle, at the press
    float endScale = 1.3f;    // when it has faded out

    // Shows the ring at its current place and starts it over (a press during a running click restarts it).
    void Play();
    bool IsPlaying() const { return playing; }

    void Awake() override;
    void Update() override;
    void VisitFields(Platform::FieldVisitor& v) override;

private:
    void Apply(float t);

    Platform::Ref<Platform::Image> image;
    float alpha = 1.0f;  // the image's alpha as the template sets it
    float elapsed = 0.0f;
    bool playing = false;
};

}  // namespace Trailblade
