/*
 * Limits a group's alpha to 0..1 when set, and adds the group to its object's RectTransform on
 * waking.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace Platform {

void CanvasGroup::SetAlpha(float value) {
    alpha = std::clamp(value, 0.0f, 1.0f);
}

void CanvasGroup::Awake() {
    RectTransform::Require(GetSceneObject())->AddPart(this, RectTransform::PartKind::Group);
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // Visited directly, so this path does not go through the clamp in SetAlpha.
    v.Field("alpha", alpha);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("interactable", interactable);
}

}  // namespace Platform
