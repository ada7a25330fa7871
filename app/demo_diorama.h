#pragma once
// The windowed demo until the game runs in the window: a small diorama built in code — a ground, crates, a
// tower, trees and a few capsule figures, lit by a low sun with shadows, seen through a virtual camera tilted
// down like the game's, with sparks over the tower, a lightning bolt and a title on the canvas. One figure
// walks a loop; the camera stays put. The crate and the figures carry colliders and the walker a range
// sensor, for the overlay's debug shapes.
//
// It doubles as the screenshot test's scene: Probes() says where, in the picture, the test should look.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/engine.h"

namespace Trailblade {

struct DemoProbes {
    Platform::Vector2 center;        // pixels from the top-left: the ground at the middle of the screen
    Platform::Vector2 litFace;       // the probe crate's face towards the sun
    Platform::Vector2 shadowedFace;  // its face away from the sun
    Platform::Color groundColor;     // the ground's material colour
    Platform::Vector4 title;         // the title label's rectangle: left, top, right, bottom pixels
    Platform::Color titleColor;
};

class DemoDiorama {
public:
    static void Build(Platform::Engine& engine);
    // Where the probes land through the main camera now, for a picture of `width` × `height` pixels.
    static DemoProbes Probes(Platform::Engine& engine, int width, int height);
    static std::string ProbesJson(const DemoProbes& probes, int width, int height);
};

}  // namespace Trailblade
