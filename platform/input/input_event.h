#pragma once
// One raw input event: what the platform feeds the touch input service, what a replay file stores.

#include <cstdint>
#include <string_view>

#include "platform/math/math.h"

namespace Platform {

enum class InputEventType : std::uint8_t {
    Down,   // a finger touches (mouse button pressed)
    Move,   // a held finger moves
    Up,     // a finger lifts
    Hover,  // the pointer moves with no button held (mouse only)
};

const char* ToString(InputEventType type);  // "down", "move", "up", "hover"
bool ParseInputEventType(std::string_view text, InputEventType& out);

struct InputEvent {
    std::int64_t frame = 0;  // input steps since the script started; 0 is the first
    InputEventType type = InputEventType::Down;
    std::int64_t finger = 0;      // 0 is the mouse
    Vector2 position{0.0f};       // screen pixels, bottom-left origin (unless `world`)
    bool world = false;           // `worldPosition` is turned into a screen point when the event is played
    Vector3 worldPosition{0.0f};  // world units

    bool operator==(const InputEvent&) const = default;
};

}  // namespace Platform
