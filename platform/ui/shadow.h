#pragma once
// A drop shadow for the graphics of its object: each is drawn once more, just before itself, moved by
// `effectDistance` and flat in `effectColor` (the graphic's own alpha kept as a factor, so a sprite casts its
// silhouette). Disable it to turn the shadow off.

#include "platform/math/math.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class Shadow : public Behaviour {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};  // the object's local units: right and down by default

    void Awake() override;
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace Platform
