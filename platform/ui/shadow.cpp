/*
 * Enters the shadow in its object's RectTransform on waking, adding that component if absent, and
 * exposes its colour and distance as fields.
 */
#include "platform/ui/shadow.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace Platform {

void Shadow::Awake() {
    RectTransform::Require(GetSceneObject())->AddPart(this, RectTransform::PartKind::Shadow);
}

void Shadow::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
}

}  // namespace Platform
