/*
 * Gives a UI element a cached mesh and a hit test. Setters only mark the mesh dirty; the rebuild
 * waits until the mesh is next asked for. Waking registers the graphic with its object's
 * RectTransform, which then supplies the rectangle for both the mesh and the hit test.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace Platform {

void Graphic::SetColor(const Color& value) {
    // Setting the same colour again, also through SetAlpha, costs no rebuild.
    if (color == value) return;
    color = value;
    meshDirty = true;
}

void Graphic::SetAlpha(float value) {
    Color c = color;
    c.a = value;
    SetColor(c);
}

bool Graphic::IsRaycastLocationValid(const Vector2& screenPoint) const {
    (void)screenPoint;
    return true;
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    const RectTransform* rect = GetRectTransform();
    // The virtual filter runs last, so overrides see only points inside the rectangle.
    return rect != nullptr && rect->ContainsScreenPoint(screenPoint) && IsRaycastLocationValid(screenPoint);
}

void Graphic::SetAllDirty() {
    meshDirty = true;
    if (RectTransform* rect = GetRectTransform()) rect->ForceUpdate();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

UiRect Graphic::Rect() const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr ? rect->Rect() : UiRect{};
}

void Graphic::PopulateMesh(UiMesh& out) {
    const UiRect r = Rect();
    const UiTextureRef white = UiTextureRef::White();
    out.AddQuad(r.Min(), r.Max(), UiColor32::From(color), white.uvMin, white.uvMax);
}

const UiMesh& Graphic::UpdatedMesh(float canvasScale) {
    const UiRect rect = Rect();
    if (meshDirty || rect != meshRect || canvasScale != meshScale || MeshOutdated()) {
        // These are set before PopulateMesh because it may read the scale through CanvasScale().
        // Clearing the flag first also means that a SetVerticesDirty call made while building
        // survives and causes another rebuild next time.
        meshRect = rect;
        meshScale = canvasScale;
        meshDirty = false;
        cachedMesh.Clear();
        PopulateMesh(cachedMesh);
    }
    return cachedMesh;
}

void Graphic::Awake() {
    RectTransform::Require(GetSceneObject())->AddPart(this, RectTransform::PartKind::Graphic);
}

void Graphic::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace Platform
