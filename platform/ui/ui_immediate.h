#pragma once
// The immediate-mode drawing pass: handlers registered with the UI system draw on top of every canvas each
// frame, through a current matrix and a tint colour. Coordinates are screen pixels from the top-left corner,
// y down (as GUI code writes them); the matrix maps them before they go to the draw list. Each handler starts
// with the identity matrix, a white tint and a white content colour.

#include <vector>

#include "platform/math/math.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_texture.h"

namespace Platform {

class Canvas;
class UiDrawList;

class UiImmediate {
public:
    // Matrix
    // --------------------------------------------------------------------------------------------------
    const Matrix4& Matrix() const { return matrix; }
    void SetMatrix(const Matrix4& value) { matrix = value; }
    void PushMatrix();
    void PopMatrix();  // an unmatched pop logs an error and keeps the matrix
    // Both apply after the current matrix: points are first mapped by it, then scaled or rotated.
    void ScaleAroundPivot(const Vector2& scale, const Vector2& pivot);
    void RotateAroundPivot(float degrees, const Vector2& pivot);  // turns +x towards +y (clockwise on screen)
    // Maps canvas units (lower-left origin, y up) of `canvas` to these coordinates.
    static Matrix4 CanvasMatrix(const Canvas& canvas);

    // Colours
    // -------------------------------------------------------------------------------------------------
    const Color& Tint() const { return tint; }  // multiplies everything drawn
    void SetTint(const Color& value) { tint = value; }
    const Color& ContentColor() const { return contentColor; }  // for callers' defaults; not applied here
    void SetContentColor(const Color& value) { contentColor = value; }

    // Drawing (only inside the pass; outside it, one error line and nothing drawn)
    // ------------------------------- `rect`: x, y of its top-left corner, width and height. The texture's
    // top-left maps to the rect's.
    void DrawTexture(const UiRect& rect, const UiTextureRef& texture);
    // A quad of four points in order around it, flat colour.
    void DrawQuad(const Vector2 corners[4], const Color& color);
    // A bar `width` thick centred on the segment a-b, flat colour; nothing for a zero-length segment.
    void DrawLine(const Vector2& a, const Vector2& b, float width, const Color& color);

    bool InPass() const { return list != nullptr; }

    // UI system side.
    void BeginPass(UiDrawList* target, float screenHeight);
    void ResetState();
    void EndPass();

private:
    bool Check();
    void Emit(const Vector2 points[4], const UiTextureRef& texture, const Color& color);

    Matrix4 matrix{1.0f};
    std::vector<Matrix4> stack;
    Color tint;
    Color contentColor;
    UiDrawList* list = nullptr;
    float height = 0.0f;
    bool misuseReported = false;
};

}  // namespace Platform
