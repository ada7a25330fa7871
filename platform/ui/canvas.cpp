/*
 * Derives one scale factor from the screen size and the reference resolution, and sizes the canvas
 * and its tree with it. Sizes and point conversions compute the factor afresh from the current
 * screen, so no stored scale can go stale. Layout writes the canvas's own rectangle and transform
 * first, then passes down the tree. Enabling and disabling add the canvas to the UI system and
 * remove it.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform {

float Canvas::ScaleFor(const Vector2& screenPixels, const Vector2& reference, float match) {
    // Keeps zero and negative sizes out of the divisions and logarithms; the fallback of 1 also
    // lets callers divide by the result.
    if (screenPixels.x <= 0.0f || screenPixels.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    // Blending the logarithms keeps the blend fair: a screen twice as wide and half as high scales by 1 at
    // 0.5.
    const float w = std::log2(screenPixels.x / reference.x);
    const float h = std::log2(screenPixels.y / reference.y);
    // For a 2160 x 1920 screen and a 1080 x 1920 reference, w is 1 and h is 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(w + (h - w) * std::clamp(match, 0.0f, 1.0f));
}

void Canvas::SetReferenceResolution(const Vector2& value) {
    referenceResolution = value;
    ApplyLayout();
}

void Canvas::SetMatchWidthOrHeight(float value) {
    // VisitFields hands out the member itself, so ScaleFor clamps again for values that did not
    // come through here.
    matchWidthOrHeight = std::clamp(value, 0.0f, 1.0f);
    ApplyLayout();
}

Vector2 Canvas::PixelSize() const {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    return ScaleFor(PixelSize(), referenceResolution, matchWidthOrHeight);
}

Vector2 Canvas::Size() const {
    return PixelSize() / ScaleFactor();
}

Vector2 Canvas::ScreenToCanvas(const Vector2& screenPoint) const {
    return screenPoint / ScaleFactor();
}

Vector2 Canvas::CanvasToScreen(const Vector2& canvasPoint) const {
    return canvasPoint * ScaleFactor();
}

RectTransform* Canvas::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::ApplyLayout() {
    RectTransform* rect = RectTransform::Require(GetSceneObject());
    const Vector2 pixels = PixelSize();
    const float scale = ScaleFactor();
    // The canvas drives its own rectangle: the whole screen, centred, one canvas unit = `scale` pixels.
    rect->anchorMin = rect->anchorMax = Vector2(0.0f);
    rect->pivot = Vector2(0.5f);
    // The size is in canvas units but the position below is in pixels, because the scale set on
    // this transform applies to what is inside it. At 2160 x 3840 and scale 2 the size is 1080 x
    // 1920 and the centre is at (1080, 1920).
    rect->sizeDelta = pixels / scale;
    rect->anchoredPosition = pixels * 0.5f;
    rect->synced = false;
    rect->rectValid = false;
    Transform* transform = GetTransform();
    // Scale and rotation are written only when they differ, so repeated layouts on an unchanged
    // screen leave them alone.
    if (transform->LocalScale() != Vector3(scale, scale, 1.0f))
        transform->SetLocalScale({scale, scale, 1.0f});
    if (transform->LocalRotation() != Quaternion(1.0f, 0.0f, 0.0f, 0.0f))
        transform->SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    rect->ApplyTree(UiRect{});
}

void Canvas::Awake() {
    ApplyLayout();
}

void Canvas::OnEnable() {
    GetSceneObject()->GetEngine()->Service<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    // FindService can return null, in which case there is no list to leave.
    if (UiSystem* ui = GetSceneObject()->GetEngine()->FindService<UiSystem>()) ui->RemoveCanvas(this);
}

void Canvas::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

}  // namespace Platform
