#pragma once
// The rectangle of a UI element, kept beside its Transform. The element's rectangle is laid out inside its
// parent's: anchors are fractions of the parent rectangle (min and max corners), the pivot a fraction of the
// element's own rectangle, the anchored position the pivot's offset from the anchors' reference point and the
// size delta what the rectangle adds to the anchors' span. The RectTransform writes the resulting local
// position into the Transform (x and y; z, rotation and scale stay the Transform's own), so world matrices,
// corners and hit tests come from the Transform. Someone moving the Transform directly moves the anchored
// position with it.
//
// Under a canvas, world units are screen pixels (origin bottom-left); local units are canvas units.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/ui_rect.h"

namespace Platform {

class SceneObject;

class RectTransform final : public Component {
public:
    // The object's RectTransform, added when it has none.
    static RectTransform* Require(SceneObject* object);

    // Layout inputs
    // ---------------------------------------------------------------------------------------------
    const Vector2& AnchorMin() const { return anchorMin; }  // fractions of the parent rectangle
    const Vector2& AnchorMax() const { return anchorMax; }
    const Vector2& Pivot() const { return pivot; }          // fraction of the own rectangle
    Vector2 AnchoredPosition() const;                       // local units
    const Vector2& SizeDelta() const { return sizeDelta; }  // local units
    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetPivot(const Vector2& value);
    void SetAnchoredPosition(const Vector2& value);
    void SetSizeDelta(const Vector2& value);
    // Edges relative to the anchors' corners: offsetMin for the lower-left, offsetMax for the upper-right.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Sets the size delta so the rectangle gets this size with the current anchors.
    void SetSize(const Vector2& size);

    // Results
    // ---------------------------------------------------------------------------------------------------
    UiRect Rect() const;        // local units, relative to the pivot
    UiRect ParentRect() const;  // the parent's Rect(); empty at the origin without a parent rectangle
    RectTransform* ParentRectTransform() const;
    // World corners: lower-left, upper-left, upper-right, lower-right (screen pixels under a canvas).
    void GetWorldCorners(Vector3 corners[4]) const;
    // The local point (relative to the pivot) under a screen point, looking along +z through the screen;
    // false when the rectangle's plane is edge-on to the screen or degenerate.
    bool ScreenPointToLocalPointInRectangle(const Vector2& screenPoint, Vector2& localPoint) const;
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // Writes this element's and its descendants' positions now (after reparenting, or to read corners at
    // once).
    void ForceUpdate();

    void VisitFields(FieldVisitor& visitor) override;
    void OnFieldsWritten() override;

private:
    friend class Canvas;
    friend class UiSystem;
    friend class Graphic;
    friend class CanvasGroup;
    friend class Shadow;
    // UI components of this object (graphics, groups), registered when they wake, so that the canvas walk
    // reads them without searching the object's components by type.
    enum class PartKind : std::uint8_t { Graphic, Group, Shadow };
    struct Part {
        Ref<Component> component;
        PartKind kind;
    };
    void AddPart(Component* part, PartKind kind);
    UiRect ComputeRect(const UiRect& parent) const;
    void Absorb();  // takes a hand-made move of the Transform into the anchored position
    Vector2 AnchorReference(const UiRect& parent) const;
    void Apply(const UiRect& parent);
    void ApplyTree(const UiRect& parent);
    void Changed(bool descendants);

    // Fields.
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f};

    std::vector<Part> parts;
    // The rectangle as of the last layout (reparenting leaves it stale until the next one or ForceUpdate).
    UiRect rect;
    bool rectValid = false;

    // What was last written to the Transform, to tell our writes from someone else's.
    Vector2 written{0.0f};
    Vector2 writtenReference{0.0f};
    bool synced = false;
};

}  // namespace Platform
