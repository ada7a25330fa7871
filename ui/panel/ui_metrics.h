#pragma once
// Sizes of the in-level UI in canvas units. The canvas lays out 1080 units across a portrait phone, and a
// phone's width is about 360 dp, so one dp is 3 canvas units; touch targets are at least 48 dp.

namespace Trailblade {

struct UiMetrics {
    static constexpr float kCanvasUnitsPerDp = 1080.0f / 360.0f;
    static constexpr float kMinTouchDp = 48.0f;
    static constexpr float kMinTouchUnits = kMinTouchDp * kCanvasUnitsPerDp;  // 144 canvas units
};

}  // namespace Trailblade
