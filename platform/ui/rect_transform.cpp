/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a Transform
 * position, and reads moves of the Transform back. Except for SetAnchoredPosition, which replaces
 * the position outright, the setters first fold such a move into the anchored position, then
 * change their field and lay out this element and its descendants. Apply records what it wrote,
 * which is how a later read tells a foreign move from its own. Corners and hit tests combine the
 * rectangle with the Transform's world matrix.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/scene/scene_object.h"

namespace Platform {

RectTransform* RectTransform::Require(SceneObject* object) {
    if (object == nullptr) return nullptr;
    if (RectTransform* existing = object->GetComponent<RectTransform>()) return existing;
    return object->AddComponent<RectTransform>();
}

// Inputs
// ----------------------------------------------------------------------------------------------------------

Vector2 RectTransform::AnchoredPosition() const {
    // While synced, a Transform position that differs from the last write means someone else moved
    // it. The offset is then measured from the reference point of that write: with reference 540,
    // a move to 100 reads as -440.
    if (synced) {
        const Vector3& p = GetTransform()->LocalPosition();
        if (p.x != written.x || p.y != written.y) return Vector2(p) - writtenReference;
    }
    return anchoredPosition;
}

void RectTransform::Absorb() {
    // This read must come first, because AnchoredPosition looks at the Transform only while synced
    // is still set; clearing the flag earlier would lose the hand-made move.
    anchoredPosition = AnchoredPosition();
    synced = false;  // from now on the fields are the truth until the next write
}

void RectTransform::AddPart(Component* part, PartKind kind) {
    std::erase_if(parts, [](const Part& p) { return !p.component; });
    for (const Part& p : parts)
        if (p.component.Get() == part) return;
    parts.push_back({Ref<Component>(part), kind});
}

void RectTransform::Changed(bool descendants) {
    // Dropped even when there is no Transform to lay out, so Rect computes from the new fields.
    rectValid = false;
    if (GetTransform() == nullptr) return;
    if (descendants) {
        ApplyTree(ParentRect());
    } else {
        Apply(ParentRect());
    }
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    Absorb();
    anchorMin = value;
    Changed(true);
}
void RectTransform::SetAnchorMax(const Vector2& value) {
    Absorb();
    anchorMax = value;
    Changed(true);
}
void RectTransform::SetPivot(const Vector2& value) {
    Absorb();
    pivot = value;
    Changed(true);
}
// Needs no Absorb, since the new value overrides any hand-made move. Only this element is laid
// out: its rectangle is relative to the pivot and doesn't change with its position, so the
// children's layout stays the same.
void RectTransform::SetAnchoredPosition(const Vector2& value) {
    anchoredPosition = value;
    synced = false;
    Changed(false);
}
void RectTransform::SetSizeDelta(const Vector2& value) {
    Absorb();
    sizeDelta = value;
    Changed(true);
}

Vector2 RectTransform::OffsetMin() const {
    // With position 0, size delta -40 and pivot 0.5 this gives 20, the inset from the lower-left
    // anchor corner.
    return AnchoredPosition() - sizeDelta * pivot;
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta * (Vector2(1.0f) - pivot);
}

// Moves the lower-left edge and holds the upper-right one. From zero offsets with pivot 0.5, a
// value of 100 gives size delta -100 and position 50, so OffsetMin becomes 100 and OffsetMax stays
// 0.
void RectTransform::SetOffsetMin(const Vector2& value) {
    Absorb();
    const Vector2 shift = value - OffsetMin();
    sizeDelta -= shift;
    anchoredPosition += shift * (Vector2(1.0f) - pivot);
    Changed(true);
}

// The mirror case: the position takes the pivot's share of the shift, which leaves OffsetMin where
// it was.
void RectTransform::SetOffsetMax(const Vector2& value) {
    Absorb();
    const Vector2 shift = value - OffsetMax();
    sizeDelta += shift;
    anchoredPosition += shift * pivot;
    Changed(true);
}

void RectTransform::SetSize(const Vector2& size) {
    Absorb();
    // The anchors' span already supplies part of the size. With a parent 1080 wide, anchors 0 to 1
    // and a wanted width of 1040, the size delta becomes -40.
    sizeDelta = size - ParentRect().Size() * (anchorMax - anchorMin);
    Changed(true);
}

// Results
// ---------------------------------------------------------------------------------------------------------

RectTransform* RectTransform::ParentRectTransform() const {
    const Transform* parent = GetTransform() != nullptr ? GetTransform()->Parent() : nullptr;
    // Only the direct parent counts; a plain object in between cuts the element off from
    // rectangles further up.
    return parent != nullptr ? parent->GetSceneObject()->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentRectTransform();
    return parent != nullptr ? parent->Rect() : UiRect{};
}

UiRect RectTransform::ComputeRect(const UiRect& parent) const {
    const Vector2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    // The origin is the pivot, so a width of 980 with pivot 0.5 starts at x -490.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

UiRect RectTransform::Rect() const {
    // A result computed here isn't stored; Apply alone fills the cache.
    return rectValid ? rect : ComputeRect(ParentRect());
}

Vector2 RectTransform::AnchorReference(const UiRect& parent) const {
    // The pivot picks a point within the anchors' span. With anchors 0 and 1, pivot 0.5 and a
    // parent running from -540 over 1080, the reference x is 0.
    const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parent.Min() + parent.Size() * anchor;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const UiRect r = Rect();
    const Matrix4& m = GetTransform()->LocalToWorldMatrix();
    const Vector2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(local[i], 0.0f, 1.0f));
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const Vector2& screenPoint,
                                                       Vector2& localPoint) const {
    // A ray along +z through the screen point, met with the rectangle's plane.
    const Matrix4& m = GetTransform()->LocalToWorldMatrix();
    const Vector3 origin(m[3]);
    // The length of this normal is the area spanned by the local x and y axes, so zero means an
    // axis has collapsed. Comparing normal.z with that area keeps the edge-on test independent of
    // scale.
    const Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));
    const float area = glm::length(normal);
    if (area <= 0.0f || std::fabs(normal.z) < 1e-5f * area) return false;  // degenerate or edge-on
    const Vector3 start(screenPoint, 0.0f);
    // The ray moves only in z, so the plane equation divides by normal.z alone, which the check
    // above keeps away from zero.
    const float t = glm::dot(origin - start, normal) / normal.z;
    const Vector3 hit = start + Vector3(0.0f, 0.0f, t);
    const Vector4 local = glm::inverse(m) * Vector4(hit, 1.0f);
    // A matrix flattened along its local z passes the area check but has no inverse; a non-finite
    // result is refused before localPoint is written.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = Vector2(local);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(screenPoint, local) && Rect().Contains(local);
}

// Layout
// ----------------------------------------------------------------------------------------------------------

void RectTransform::Apply(const UiRect& parent) {
    Transform* transform = GetTransform();
    const Vector3 current = transform->LocalPosition();
    const Vector2 anchored = AnchoredPosition();  // a hand-made move of the Transform is kept
    const Vector2 reference = AnchorReference(parent);
    const Vector2 target = reference + anchored;
    anchoredPosition = anchored;
    if (!synced || target.x != current.x || target.y != current.y)
        transform->SetLocalPosition({target.x, target.y, current.z});
    // Updated only after AnchoredPosition has compared against the old values. The two change
    // together, because a later hand-made move is measured from this reference.
    written = target;
    writtenReference = reference;
    synced = true;
    rect = ComputeRect(parent);
    rectValid = true;
}

// Parents go before children, each handing its fresh rectangle down. A child without a
// RectTransform ends the walk on its branch.
void RectTransform::ApplyTree(const UiRect& parent) {
    Apply(parent);
    const UiRect own = rect;
    for (Transform* child : GetTransform()->Children())
        if (RectTransform* childRect = child->GetSceneObject()->GetComponent<RectTransform>())
            childRect->ApplyTree(own);
}

void RectTransform::ForceUpdate() {
    if (GetTransform() != nullptr) ApplyTree(ParentRect());
}

void RectTransform::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    // The field says where the element is now: a hand-made move of the Transform is taken in as the last
    // write, so every getter and the next layout answer as before (a dump changes nothing).
    if (synced && GetTransform() != nullptr) {
        // Read before the last write is replaced, or the move would no longer be seen. The
        // reference stays as it is, since the stored position is still measured from it.
        anchoredPosition = AnchoredPosition();
        written = Vector2(GetTransform()->LocalPosition());
    }
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

void RectTransform::OnFieldsWritten() {
    Component::OnFieldsWritten();
    synced = false;  // the written fields are the truth until the next layout
    rectValid = false;
}

}  // namespace Platform
