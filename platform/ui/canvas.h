#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the scene. It lays its tree out on a reference
// resolution (portrait 1080 x 1920) scaled to the screen: the scale factor blends the width ratio and the
// height ratio logarithmically by `matchWidthOrHeight` (0 matches the width, 1 the height). Its rectangle
// covers the whole screen; one canvas unit is ScaleFactor() pixels. A canvas is a root object.

#include "platform/math/math.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class RectTransform;

class Canvas : public Behaviour {
public:
    static float ScaleFor(const Vector2& screenPixels, const Vector2& referenceResolution,
                          float matchWidthOrHeight);

    // Scaling
    // ---------------------------------------------------------------------------------------------------
    const Vector2& ReferenceResolution() const { return referenceResolution; }  // canvas units
    void SetReferenceResolution(const Vector2& value);
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }  // 0..1
    void SetMatchWidthOrHeight(float value);
    float ScaleFactor() const;  // pixels per canvas unit on the current screen
    Vector2 PixelSize() const;  // the screen, pixels
    Vector2 Size() const;       // canvas units

    // Draw order among canvases: higher draws later, on top (then the order canvases were enabled in).
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

    // Conversions between screen pixels and canvas units, both from the lower-left corner.
    Vector2 ScreenToCanvas(const Vector2& screenPoint) const;
    Vector2 CanvasToScreen(const Vector2& canvasPoint) const;

    RectTransform* GetRectTransform() const;
    // Lays the whole tree out for the current screen (the UI system does it every frame).
    void ApplyLayout();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    Vector2 referenceResolution{1080.0f, 1920.0f};  // canvas units
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
};

}  // namespace Platform
