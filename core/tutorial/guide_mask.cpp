/*
 * Lays the mask's own area over a given element, measures that area in local units and draws the
 * mask around it. Play copies the layout and refreshes at once; later refreshes compare the new
 * bounds with the last drawn ones and mark the graphic dirty only on a change. Drawing uses the
 * stored bounds, while the touch test asks the area itself, so both depend on where Play left the
 * area.
 */
#include "core/tutorial/guide_mask.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace Nimbra::Core::Runtime::Tutorial {

using Platform::RectTransform;
using Platform::Vector2;
using Platform::Vector3;

void GuideMask::Init() {
    camera = Platform::Camera::Main();
    self = this;
}

void GuideMask::Play(RectTransform* target) {
    GetSceneObject()->SetActive(true);
    RectTransform* area = _targetArea.Get();
    if (area == nullptr) {
        Platform::Log::Error("GuideMask '" + GetSceneObject()->Name() + "' has no _targetArea to lay out");
        return;
    }
    if (target == nullptr) {
        // Parked out of the way of touches; the next refresh closes the hole.
        _target = nullptr;
        area->SetAnchoredPosition(Vector2(1000.0f, 1000.0f));
        return;
    }
    area->SetAnchorMax(target->AnchorMax());
    area->SetAnchorMin(target->AnchorMin());
    area->SetAnchoredPosition(target->AnchoredPosition());
    Platform::Transform* areaTransform = area->GetTransform();
    const Vector3 local = areaTransform->LocalPosition();
    areaTransform->SetLocalPosition(Vector3(local.x, local.y, target->GetTransform()->LocalPosition().z));
    area->SetOffsetMax(target->OffsetMax());
    area->SetOffsetMin(target->OffsetMin());
    area->SetPivot(target->Pivot());
    const Vector3 world = target->GetTransform()->Position();
    // Anchored values are relative to each rectangle's own parent, so the world position is copied
    // too, to land on the element when the parents differ.
    areaTransform->SetPosition(Vector3(world.x, world.y, 0.0f));
    area->SetSizeDelta(target->SizeDelta());
    area->ForceUpdate();

    // The hole is measured from the area, not from the element, so moving the area moves the hole.
    _target = area;
    area->ForceUpdate();
    RefreshView();
}

void GuideMask::Close() {
    GetSceneObject()->SetActive(false);
}

void GuideMask::RefreshView() {
    Vector2 min(0.0f);
    Vector2 max(0.0f);
    const RectTransform* target = _target.Get();
    if (target != nullptr && target->GetSceneObject()->ActiveSelf()) {
        // The target's bounds in the mask's own units.
        Vector3 corners[4];
        target->GetWorldCorners(corners);
        const Platform::Transform* own = GetTransform();
        const Vector3 first = own->InverseTransformPoint(corners[0]);
        // Seeding from a real corner keeps the origin out of the bounds; starting at zero would
        // stretch the hole to it.
        min = max = Vector2(first);
        for (int i = 1; i < 4; ++i) {
            const Vector2 p(own->InverseTransformPoint(corners[i]));
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
    const Vector2 dMin = min - _targetMin;
    const Vector2 dMax = max - _targetMax;
    // Squared lengths, so the limit is a shift of 1e-5 units. The stored bounds change only on a
    // rebuild, so slow drift still adds up and gets through.
    if (glm::dot(dMin, dMin) >= 1e-10f || glm::dot(dMax, dMax) >= 1e-10f) {
        _targetMin = min;
        _targetMax = max;
        SetAllDirty();
    }
}

void GuideMask::PopulateMesh(Platform::UiMesh& mesh) {
    const Platform::UiRect rect = Rect();
    const float w = rect.width * 0.5f;
    const float h = rect.height * 0.5f;
    mesh.Clear();
    const Platform::UiColor32 c = Platform::UiColor32::From(color);
    const Vector2 uv(0.0f);
    mesh.AddVertex(Vector2(-w, -h), c, uv);
    mesh.AddVertex(Vector2(_targetMin.x, _targetMin.y), c, uv);
    mesh.AddVertex(Vector2(_targetMax.x, _targetMin.y), c, uv);
    mesh.AddVertex(Vector2(w, -h), c, uv);
    mesh.AddVertex(Vector2(_targetMax.x, _targetMax.y), c, uv);
    mesh.AddVertex(Vector2(w, h), c, uv);
    mesh.AddVertex(Vector2(_targetMin.x, _targetMax.y), c, uv);
    mesh.AddVertex(Vector2(-w, h), c, uv);
    // With a closed hole the inner vertices 1, 2, 4 and 6 coincide: one triangle of each band
    // collapses and the other four cover the whole rectangle.
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(2, 3, 0);
    mesh.AddTriangle(3, 2, 4);
    mesh.AddTriangle(4, 5, 3);
    mesh.AddTriangle(6, 7, 5);
    mesh.AddTriangle(5, 4, 6);
    mesh.AddTriangle(7, 6, 1);
    mesh.AddTriangle(1, 0, 7);
}

bool GuideMask::IsRaycastLocationValid(const Vector2& screenPoint) const {
    const RectTransform* area = _targetArea.Get();
    return area == nullptr || !area->ContainsScreenPoint(screenPoint);
}

void GuideMask::VisitFields(Platform::FieldVisitor& v) {
    MeshGraphic::VisitFields(v);
    v.Field("_targetArea", _targetArea);
}

}  // namespace Nimbra::Core::Runtime::Tutorial
