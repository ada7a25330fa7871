#pragma once
// A key button for a door mounted the other way: it starts at 0 degrees and swings to 90, and its plate keeps
// the material it was given.

#include "mechanics/key/key_button.h"

namespace Trailblade {

class KeyHorizontalButton : public KeyButton {
protected:
    const char* KindName() const override { return "KeyHorizontalButton"; }
    float StartAngle() const override { return 0.0f; }
    float PressedAngle() const override { return 90.0f; }
    bool ShowsState() const override { return false; }
};

}  // namespace Trailblade
