#include "ui/lines/drawing.h"

#include <algorithm>
#include <cmath>

namespace Trailblade {

using Platform::Color;
using Platform::UiImmediate;
using Platform::UiRect;
using Platform::Vector2;

void Drawing::DrawLine(UiImmediate& gui, const UiRect& rect) {
    DrawLine(gui, rect, gui.ContentColor(), 1.0f);
}

void Drawing::DrawLine(UiImmediate& gui, const UiRect& rect, const Color& color) {
    DrawLine(gui, rect, color, 1.0f);
}

void Drawing::DrawLine(UiImmediate& gui, const UiRect& rect, float width) {
    DrawLine(gui, rect, gui.ContentColor(), width);
}

void Drawing::DrawLine(UiImmediate& gui, const UiRect& rect, const Color& color, float width) {
    DrawLine(gui, Vector2(rect.x, rect.y), Vector2(rect.x + rect.width, rect.y + rect.height), color, width);
}

void Drawing::DrawLine(UiImmediate& gui, const Vector2& pointA, const Vector2& pointB) {
    DrawLine(gui, pointA, pointB, gui.ContentColor(), 1.0f);
}

void Drawing::DrawLine(UiImmediate& gui, const Vector2& pointA, const Vector2& pointB, const Color& color) {
    DrawLine(gui, pointA, pointB, color, 1.0f);
}

void Drawing::DrawLine(UiImmediate& gui, const Vector2& pointA, const Vector2& pointB, float width) {
    DrawLine(gui, pointA, pointB, gui.ContentColor(), width);
}

void Drawing::DrawLine(UiImmediate& gui, const Vector2& pointA, const Vector2& pointB, const Color& color,
                       float width) {
    gui.PushMatrix();
    if (!hasLineTex) {
        lineTex = Platform::UiTextureRef::White();
        hasLineTex = true;
    }
    const Color savedTint = gui.Tint();
    gui.SetTint(color);
    const Vector2 along = pointB - pointA;
    const float length = glm::length(along);
    // The unsigned angle to +x, negative when the line climbs the screen (y grows downwards here).
    float angle =
        length > 0.0f ? std::acos(std::clamp(along.x / length, -1.0f, 1.0f)) * Platform::Math::Rad2Deg : 0.0f;
    if (pointA.y > pointB.y) angle = -angle;
    // The unit square at pointA becomes a bar along +x of the line's length, `width` thick about the
    // horizontal through its middle, which the turn about pointA lays onto pointB.
    gui.ScaleAroundPivot(Vector2(length, width), Vector2(pointA.x, pointA.y + 0.5f));
    gui.RotateAroundPivot(angle, pointA);
    gui.DrawTexture(UiRect{pointA.x, pointA.y, 1.0f, 1.0f}, lineTex);
    gui.PopMatrix();
    gui.SetTint(savedTint);
}

}  // namespace Trailblade
