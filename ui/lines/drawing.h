#pragma once
// Straight lines of a colour and a thickness through the UI's immediate pass (UiSystem::AddImmediateHandler):
// a unit texture scaled to the line's length and width, then turned onto it. Coordinates are the pass's:
// screen pixels from the top-left, y down. Only valid inside the pass. Overloads without a colour draw in the
// pass's content colour, those without a width 1 pixel wide; the matrix and tint in force are restored after
// each line.
//
//   ui.AddImmediateHandler([](Platform::UiImmediate& gui) { Drawing::DrawLine(gui, {10, 20}, {110, 20}, red,
//   4); });

#include "platform/math/math.h"
#include "platform/ui/ui_immediate.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_texture.h"

namespace Trailblade {

class Drawing {
public:
    // From (rect.x, rect.y) to (rect.x + rect.width, rect.y + rect.height).
    static void DrawLine(Platform::UiImmediate& gui, const Platform::UiRect& rect);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::UiRect& rect,
                         const Platform::Color& color);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::UiRect& rect, float width);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::UiRect& rect,
                         const Platform::Color& color, float width);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::Vector2& pointA,
                         const Platform::Vector2& pointB);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::Vector2& pointA,
                         const Platform::Vector2& pointB, const Platform::Color& color);
    static void DrawLine(Platform::UiImmediate& gui, const Platform::Vector2& pointA,
                         const Platform::Vector2& pointB, float width);
    // The primitive the others reduce to. A line of length 0 has no area.
    static void DrawLine(Platform::UiImmediate& gui, const Platform::Vector2& pointA,
                         const Platform::Vector2& pointB, const Platform::Color& color, float width);

    // The 1 x 1 texture the lines are drawn with: made on the first line, kept for the run. Its texel is
    // white (the UI's flat-colour block), so the tint gives exactly the line's colour.
    static bool HasLineTexture() { return hasLineTex; }

private:
    static inline Platform::UiTextureRef lineTex;
    static inline bool hasLineTex = false;
};

}  // namespace Trailblade
