/*
 * Collects immediate drawing into a draw list between BeginPass and EndPass. Each draw call first
 * checks that a pass is open, then builds four corner points in top-left pixel coordinates; Emit
 * applies the matrix and tint, flips y and adds the quad. Matrix and colours are plain current
 * state that handlers change as they go.
 */
#include "platform/ui/ui_immediate.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_mesh.h"

namespace Platform {

void UiImmediate::PushMatrix() {
    stack.push_back(matrix);
}

void UiImmediate::PopMatrix() {
    if (stack.empty()) {
        Log::Error("UiImmediate: PopMatrix without a PushMatrix");
        return;
    }
    matrix = stack.back();
    stack.pop_back();
}

void UiImmediate::ScaleAroundPivot(const Vector2& scale, const Vector2& pivot) {
    const Vector3 p(pivot, 0.0f);
    // Reads right to left: the current matrix, pivot to the origin, scale, pivot back. Scaling by
    // 2 around x = 10 takes 15 to 5, 10 and then 20.
    matrix = glm::translate(Matrix4(1.0f), p) * glm::scale(Matrix4(1.0f), Vector3(scale, 1.0f)) *
             glm::translate(Matrix4(1.0f), -p) * matrix;
}

void UiImmediate::RotateAroundPivot(float degrees, const Vector2& pivot) {
    const Vector3 p(pivot, 0.0f);
    matrix = glm::translate(Matrix4(1.0f), p) *
             glm::rotate(Matrix4(1.0f), degrees * Math::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f)) *
             glm::translate(Matrix4(1.0f), -p) * matrix;
}

Matrix4 UiImmediate::CanvasMatrix(const Canvas& canvas) {
    // Canvas units up from the bottom edge to pixels down from the top edge.
    const float s = canvas.ScaleFactor();
    Matrix4 m(1.0f);
    // glm indexes by column first, so m[3][1] is the y offset. With scale 0.5 and height 960,
    // canvas y 100 lands at 960 - 50 = 910.
    m[0][0] = s;
    m[1][1] = -s;
    m[3][1] = canvas.PixelSize().y;
    return m;
}

bool UiImmediate::Check() {
    if (list != nullptr) return true;
    // The flag isn't cleared by a new pass, so one object reports this once in its lifetime.
    if (!misuseReported) {
        misuseReported = true;
        Log::Error("UiImmediate: drawing outside the immediate pass is ignored");
    }
    return false;
}

void UiImmediate::Emit(const Vector2 points[4], const UiTextureRef& texture, const Color& color) {
    // GUI points (top-left origin, y down) through the matrix, then to the draw list's bottom-left pixels.
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) {
        const Vector4 p = matrix * Vector4(points[i], 0.0f, 1.0f);
        screen[i] = {p.x, height - p.y};
    }
    const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    list->AddQuad(screen, texture, UiColor32::From(c));
}

void UiImmediate::DrawTexture(const UiRect& rect, const UiTextureRef& texture) {
    if (!Check()) return;
    // In GUI space the rect's (x, y) is its top-left: the draw list wants lower-left, upper-left,
    // upper-right, lower-right on screen, i.e. bottom-left, top-left, top-right, bottom-right here.
    const Vector2 points[4] = {{rect.x, rect.y + rect.height},
                               {rect.x, rect.y},
                               {rect.x + rect.width, rect.y},
                               {rect.x + rect.width, rect.y + rect.height}};
    Emit(points, texture, Color{});
}

void UiImmediate::DrawQuad(const Vector2 corners[4], const Color& color) {
    if (!Check()) return;
    Emit(corners, UiTextureRef::White(), color);
}

void UiImmediate::DrawLine(const Vector2& a, const Vector2& b, float width, const Color& color) {
    if (!Check()) return;
    const Vector2 along = b - a;
    const float length = glm::length(along);
    // This also guards the division by length below.
    if (length <= 0.0f) return;
    // A vector across the line, half the width long. For a line straight down with width 10 it is
    // (-5, 0), so the bar reaches 5 pixels to each side.
    const Vector2 side = Vector2(-along.y, along.x) / length * (width * 0.5f);
    const Vector2 points[4] = {a + side, a - side, b - side, b + side};
    Emit(points, UiTextureRef::White(), color);
}

void UiImmediate::BeginPass(UiDrawList* target, float screenHeight) {
    list = target;
    height = screenHeight;
    ResetState();
}

// Leaves the target list and height alone, so it can run between handlers in the same pass.
void UiImmediate::ResetState() {
    matrix = Matrix4(1.0f);
    stack.clear();
    tint = Color{};
    contentColor = Color{};
}

// Clearing the list pointer is what makes later draws fail the check; matrices left unpopped are
// dropped.
void UiImmediate::EndPass() {
    list = nullptr;
    stack.clear();
}

}  // namespace Platform
