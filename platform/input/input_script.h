#pragma once
// An input script: raw input events by frame. It is what headless runs feed the touch input service (scripted
// fingers: taps and strokes, in screen points or in world points turned into screen points when played) and
// what the service records from a live play (a replay). Playing a recorded script reproduces the recorded
// input exactly, frame for frame.
//
// File form (JSON):
//   {"format": "trailblade-input", "version": 1, "screen": [1080, 1920], "frames": 240,
//    "events": [{"frame": 3, "type": "down", "finger": 1, "x": 540, "y": 300},
//               {"frame": 9, "type": "move", "finger": 1, "world": [0.5, 0, 2.0]}, ...]}
// `frames` is the script's length in input steps; `screen` the screen size in pixels it was recorded at.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace Platform {

class InputScript {
public:
    // Events, in frame order; events of one frame keep the order they were added in.
    const std::vector<InputEvent>& Events() const { return events; }
    bool Empty() const { return events.empty(); }
    void Add(const InputEvent& event);
    void Clear();

    // Scripted fingers
    // ------------------------------------------------------------------------------------------
    void Down(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint);
    void Move(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint);
    void Up(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint);
    void Hover(std::int64_t frame, const Vector2& screenPoint);
    // Down at `frame`, up `holdFrames` frames later (at least 0: down and up in the same frame).
    void Tap(std::int64_t finger, std::int64_t frame, const Vector2& screenPoint, int holdFrames = 1);
    // Down on the first point at `startFrame`, a move to each next point every `framesPerPoint` frames, up on
    // the last point `framesPerPoint` frames after it was reached.
    void Stroke(std::int64_t finger, std::int64_t startFrame, std::span<const Vector2> screenPoints,
                int framesPerPoint = 1);
    // The same with world points, projected to the screen when each event is played.
    void WorldStroke(std::int64_t finger, std::int64_t startFrame, std::span<const Vector3> worldPoints,
                     int framesPerPoint = 1);

    // Length and screen
    // --------------------------------------------------------------------------------------- Input steps the
    // script covers: at least one past its last event (a recording also covers quiet frames).
    std::int64_t FrameCount() const;
    void SetFrameCount(std::int64_t frames) { frameCount = frames < 0 ? 0 : frames; }
    int ScreenWidth() const { return screenWidth; }    // pixels; 0 when unknown
    int ScreenHeight() const { return screenHeight; }  // pixels; 0 when unknown
    void SetScreenSize(int width, int height);

    // Files
    // -----------------------------------------------------------------------------------------------------
    std::string ToJson() const;
    // Null, with one error line naming `source`, the JSON pointer and what was wrong, for bad text.
    static std::optional<InputScript> FromJson(std::string_view text, std::string_view source);
    bool Save(
        const std::filesystem::path& path) const;  // atomic (temporary file, then rename); logs failures
    // Null, with one error line, for a missing file, one that is not a regular file or one over maxFileBytes.
    static std::optional<InputScript> Load(const std::filesystem::path& path);
    static constexpr std::size_t maxFileBytes = std::size_t{64} << 20;

    bool operator==(const InputScript&) const = default;

private:
    void AddStrokeEvent(std::int64_t frame, InputEventType type, std::int64_t finger, const Vector2* screen,
                        const Vector3* world);

    std::vector<InputEvent> events;
    std::int64_t frameCount = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};

}  // namespace Platform
