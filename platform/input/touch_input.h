#pragma once
// The touch input service: fingers on the screen, reported to listeners once per frame at the input stage.
//
// The platform feeds raw events (Press, Move, Release, Hover) whenever they arrive; they are queued and
// applied at the next FrameStage::Input step, where listeners hear, in this order:
//   1. finger down    for each finger that went down this frame (position where it went down),
//   2. finger update  for every finger touching during this frame, including those that went down or lifted
//                     in it (latest position), in the order the fingers went down,
//   3. finger up      for each finger that lifted this frame (position where it lifted).
// A tap that goes down and up between two frames is therefore still one down, one update and one up.
// A press on a finger that lifted earlier in the same frame waits, with every event after it, for the next
// frame, so no frame ever reports one finger twice.
//
// UI capture: a finger that goes down over a UI raycast target is taken by the capture (the UI canvas) for
// its whole touch; listeners subscribed with FingerFilter::Game (the default) never hear of it, those with
// FingerFilter::All (the hand overlay) hear of every finger.
//
// Scripts and replays: Play() feeds an InputScript instead of the platform (live events are dropped
// meanwhile); StartRecording()/StopRecording() capture the events applied at each input step, so playing a
// recording back from the same starting state gives the very same finger reports, frame for frame.
//
// Positions are screen pixels, origin bottom-left, y up (Screen). The mouse is finger 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/finger.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_capture.h"
#include "platform/input/touch_subscription.h"
#include "platform/scene/engine.h"

namespace Platform {

enum class FingerFilter : std::uint8_t {
    Game,  // fingers the UI did not capture
    All,   // every finger
};

class TouchInput final : public EngineService, public FrameSystem {
public:
    explicit TouchInput(Engine& engine);
    ~TouchInput() override;

    // Raw events from the platform, applied at the next input step ------------------------------------------
    void Press(std::int64_t finger, const Vector2& screenPosition);
    void Move(std::int64_t finger, const Vector2& screenPosition);
    void Release(std::int64_t finger, const Vector2& screenPosition);
    void Hover(const Vector2& screenPosition);  // the mouse moved with no button held
    void Feed(const InputEvent& event);         // any of the above (world events are not accepted live)
    // SDL reports from the top-left corner: pixels, and 0..1 for touch fingers.
    static Vector2 FromTopLeft(float x, float y);
    static Vector2 FromNormalizedTopLeft(float x, float y);

    // Listeners (run on the main thread inside the input step) ---------------------------------------------
    using FingerHandler = std::function<void(const Finger&)>;
    [[nodiscard]] TouchSubscription OnFingerDown(FingerHandler handler,
                                                 FingerFilter filter = FingerFilter::Game);
    [[nodiscard]] TouchSubscription OnFingerUpdate(FingerHandler handler,
                                                   FingerFilter filter = FingerFilter::Game);
    [[nodiscard]] TouchSubscription OnFingerUp(FingerHandler handler,
                                               FingerFilter filter = FingerFilter::Game);

    // State
    // ------------------------------------------------------------------------------------------------------
    // Fingers touching, in the order they went down (during the input step also those lifting this frame).
    const std::vector<Finger>& Fingers() const { return fingers; }
    const Finger* FindFinger(std::int64_t id) const;
    Vector2 PointerPosition() const {
        return pointer;
    }  // pixels: the last position reported (mouse or finger)
    bool HasPointer() const { return hasPointer; }
    bool PointerIsMouse() const { return pointerIsMouse; }  // the last position came from the mouse
    // The UI hook (UiSystem installs itself); null clears it.
    void SetCapture(TouchCapture* value) { capture = value; }
    TouchCapture* Capture() const { return capture; }
    bool IsOverUi(const Vector2& screenPoint) const {
        return capture != nullptr && capture->IsOverUi(screenPoint);
    }

    // Scripts and replays
    // ---------------------------------------------------------------------------------------- Plays `script`
    // from the next input step on (its frame 0). World events go through `project` (typically the main
    // camera's WorldToScreenPoint); without it they are dropped with an error.
    void Play(InputScript script, std::function<Vector2(const Vector3&)> project = {});
    void StopPlaying();
    bool IsPlaying() const { return playing; }
    std::int64_t PlayFrame() const { return playFrame; }  // input steps played so far
    void StartRecording();
    InputScript StopRecording();  // the events applied since StartRecording, with the screen size
    bool IsRecording() const { return recording; }

    void Step(FrameStage stage) override;

private:
    friend class TouchSubscription;
    enum class Kind : std::uint8_t { Down, Update, Up };
    struct Listener {
        int id;
        Kind kind;
        FingerFilter filter;
        FingerHandler handler;
        bool removed = false;
    };

    TouchSubscription Subscribe(Kind kind, FingerHandler handler, FingerFilter filter);
    void RemoveListener(int id);
    void Gather();
    bool Apply(const InputEvent& event);
    void Dispatch();
    void Notify(Kind kind, const Finger& finger);
    void Retire();
    Finger* FindLive(std::int64_t id);

    Engine& engine;
    std::shared_ptr<TouchInput*> anchor;  // subscriptions hold it weakly
    TouchCapture* capture = nullptr;

    // Fingers.
    std::vector<Finger> fingers;
    std::vector<Finger> downs;  // this frame's presses, as they were when pressed
    std::vector<Finger> ups;    // this frame's lifts, as they were when lifted
    Vector2 pointer{0.0f};
    bool hasPointer = false;
    bool pointerIsMouse = false;

    // Events.
    std::vector<InputEvent> live;     // fed since the last step
    std::vector<InputEvent> pending;  // to apply now (the head may carry over from the last frame)

    // Listeners.
    std::vector<Listener> listeners;
    std::vector<Listener> joining;  // subscribed during a dispatch; they join after it
    int nextListenerId = 1;
    bool dispatching = false;

    // Playback and recording.
    InputScript script;
    std::function<Vector2(const Vector3&)> projector;
    std::size_t playCursor = 0;
    std::int64_t playFrame = 0;
    bool playing = false;
    InputScript record;
    std::int64_t recordFrame = 0;
    bool recording = false;
};

}  // namespace Platform
