/*
 * Turns raw finger events into ordered reports, once per input step. Press, Move, Release, Hover
 * and Feed only append to a queue; Step then runs Gather, Apply, Dispatch and Retire in that
 * order. Apply updates the shared finger list and keeps copies of presses and lifts, Dispatch
 * tells the UI capture and the listeners, and Retire drops lifted fingers. Playback swaps the
 * source in Gather, and recording notes what Apply accepted, so both use the path that live input
 * takes.
 */
#include "platform/input/touch_input.h"

#include <algorithm>
#include <string>

#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Platform {

// Subscriptions
// -----------------------------------------------------------------------------------------------

TouchSubscription::TouchSubscription(TouchSubscription&& other) noexcept
    : service(std::move(other.service)), listenerId(std::exchange(other.listenerId, 0)) {}

TouchSubscription& TouchSubscription::operator=(TouchSubscription&& other) noexcept {
    if (this != &other) {
        // The old registration has to go first: once the fields are overwritten, nothing could
        // remove that listener any more.
        Reset();
        service = std::move(other.service);
        listenerId = std::exchange(other.listenerId, 0);
    }
    return *this;
}

void TouchSubscription::Reset() {
    // Id 0 means empty, as real ids start at 1. When the service is gone the lock fails and only
    // the fields are cleared, which lets a subscription outlive it.
    if (listenerId != 0)
        if (std::shared_ptr<TouchInput*> owner = service.lock()) (*owner)->RemoveListener(listenerId);
    service.reset();
    listenerId = 0;
}

bool TouchSubscription::Active() const {
    return listenerId != 0 && !service.expired();
}

// Service
// -------------------------------------------------------------------------------------------------------

TouchInput::TouchInput(Engine& owner) : engine(owner), anchor(std::make_shared<TouchInput*>(this)) {
    fingers.reserve(10);
    downs.reserve(10);
    ups.reserve(10);
    live.reserve(64);
    pending.reserve(64);
    engine.AddSystem(FrameStage::Input, this);
}

TouchInput::~TouchInput() {
    engine.RemoveSystem(this);
}

// Raw events
// ------------------------------------------------------------------------------------------------------

void TouchInput::Press(std::int64_t finger, const Vector2& screenPosition) {
    // The 0 is a filler frame: Gather does not look at it for live events, and Apply stamps its
    // own number on the recorded copy.
    live.push_back({0, InputEventType::Down, finger, screenPosition});
}
void TouchInput::Move(std::int64_t finger, const Vector2& screenPosition) {
    live.push_back({0, InputEventType::Move, finger, screenPosition});
}
void TouchInput::Release(std::int64_t finger, const Vector2& screenPosition) {
    live.push_back({0, InputEventType::Up, finger, screenPosition});
}
void TouchInput::Hover(const Vector2& screenPosition) {
    live.push_back({0, InputEventType::Hover, Finger::MouseId, screenPosition});
}

void TouchInput::Feed(const InputEvent& event) {
    if (event.world) {
        Log::Error("TouchInput: a live event cannot carry a world position; dropped");
        return;
    }
    InputEvent e = event;
    e.frame = 0;
    live.push_back(e);
}

Vector2 TouchInput::FromTopLeft(float x, float y) {
    return {x, static_cast<float>(Screen::Height()) - y};
}

Vector2 TouchInput::FromNormalizedTopLeft(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

// Listeners
// ------------------------------------------------------------------------------------------------------

TouchSubscription TouchInput::OnFingerDown(FingerHandler handler, FingerFilter filter) {
    return Subscribe(Kind::Down, std::move(handler), filter);
}
TouchSubscription TouchInput::OnFingerUpdate(FingerHandler handler, FingerFilter filter) {
    return Subscribe(Kind::Update, std::move(handler), filter);
}
TouchSubscription TouchInput::OnFingerUp(FingerHandler handler, FingerFilter filter) {
    return Subscribe(Kind::Up, std::move(handler), filter);
}

TouchSubscription TouchInput::Subscribe(Kind kind, FingerHandler handler, FingerFilter filter) {
    // Calling an empty std::function throws, so an empty handler gets an empty subscription and
    // never reaches Notify.
    if (!handler) return {};
    const int id = nextListenerId++;
    // A handler running now must not move under its own feet: newcomers wait outside until the dispatch ends.
    (dispatching ? joining : listeners).push_back({id, kind, filter, std::move(handler)});
    return TouchSubscription(anchor, id);
}

void TouchInput::RemoveListener(int id) {
    // A listener sits in just one of the two lists. Both are searched because one that subscribed
    // during this dispatch may be reset before it leaves joining.
    for (std::vector<Listener>* list : {&listeners, &joining}) {
        auto it = std::find_if(list->begin(), list->end(), [id](const Listener& l) { return l.id == id; });
        if (it == list->end()) continue;
        if (dispatching) {
            it->removed = true;  // it may be the handler running now; dropped after the dispatch
        } else {
            list->erase(it);
        }
        return;
    }
}

// State
// ----------------------------------------------------------------------------------------------------------

const Finger* TouchInput::FindFinger(std::int64_t id) const {
    for (const Finger& f : fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Also finds fingers that lifted this step, since they stay listed until Retire. Apply relies on
// that to spot a re-press, and Dispatch to read the capture flag.
Finger* TouchInput::FindLive(std::int64_t id) {
    for (Finger& f : fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Scripts and replays
// ----------------------------------------------------------------------------------------

void TouchInput::Play(InputScript played, std::function<Vector2(const Vector3&)> project) {
    script = std::move(played);
    projector = std::move(project);
    playCursor = 0;
    playFrame = 0;
    playing = true;
    const int w = script.ScreenWidth(), h = script.ScreenHeight();
    if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height()))
        Log::Warning("TouchInput: the script was recorded on a " + std::to_string(w) + "x" +
                     std::to_string(h) + " screen, playing on " + std::to_string(Screen::Width()) + "x" +
                     std::to_string(Screen::Height()));
}

void TouchInput::StopPlaying() {
    playing = false;
}

void TouchInput::StartRecording() {
    record = InputScript();
    recordFrame = 0;
    recording = true;
}

InputScript TouchInput::StopRecording() {
    recording = false;
    record.SetFrameCount(recordFrame);
    record.SetScreenSize(Screen::Width(), Screen::Height());
    return std::move(record);
}

// The input step
// ---------------------------------------------------------------------------------------------

void TouchInput::Step(FrameStage stage) {
    if (stage != FrameStage::Input) return;
    if (capture != nullptr) capture->BeginInput();
    const float dt = Time::UnscaledDeltaTime();
    // Ages grow before new presses are applied, so a finger pressed in this step gains nothing
    // until the next one.
    for (Finger& f : fingers) f.age += dt;

    Gather();
    // Apply returns false at a press that must wait. The loop stops there and only what was
    // applied is erased, so that press and the events behind it keep their order at the head of
    // pending.
    std::size_t applied = 0;
    while (applied < pending.size() && Apply(pending[applied])) ++applied;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(applied));

    Dispatch();
    Retire();
    if (recording) ++recordFrame;
}

void TouchInput::Gather() {
    if (!playing) {
        pending.insert(pending.end(), live.begin(), live.end());
        live.clear();
        return;
    }
    live.clear();  // the script is the only source while it plays
    const std::vector<InputEvent>& events = script.Events();
    // Stops at the first event of a later frame, so events need to be in frame order. The cursor
    // moves before the world check, so a dropped event is not met again.
    while (playCursor < events.size() && events[playCursor].frame <= playFrame) {
        InputEvent e = events[playCursor++];
        if (e.world) {
            if (!projector) {
                Log::Error("TouchInput: a scripted world event needs a projection; dropped");
                continue;
            }
            e.position = projector(e.worldPosition);
            e.world = false;
        }
        pending.push_back(e);
    }
    ++playFrame;
    // Playback ends once its events are used up and its frames have run out: with a count of 14
    // and the last event at frame 9, it ends in the fourteenth step.
    if (playCursor >= events.size() && playFrame >= script.FrameCount()) playing = false;
}

// Returns false only when the event must wait for the next step; ignored events return true so
// that they leave the queue. They return early, before the pointer and the recording are touched.
bool TouchInput::Apply(const InputEvent& event) {
    Finger* finger = FindLive(event.finger);
    switch (event.type) {
        case InputEventType::Down:
            if (finger != nullptr && finger->phase == FingerPhase::Up)
                return false;  // its next touch: next frame
            if (finger != nullptr) {
                // The platform lost a release: keep the touch going rather than report it twice.
                Log::Warning("TouchInput: finger " + std::to_string(event.finger) +
                             " pressed while down; taken as a move");
                finger->screenPosition = event.position;
                break;
            } else {
                Finger f;
                f.id = event.finger;
                f.screenPosition = f.startScreenPosition = f.lastScreenPosition = event.position;
                f.phase = FingerPhase::Down;
                f.downFrame = Time::FrameCount();
                fingers.push_back(f);
                downs.push_back(f);
            }
            break;
        case InputEventType::Move:
            if (finger == nullptr || finger->phase == FingerPhase::Up)
                return true;  // no touch to move: ignored
            finger->screenPosition = event.position;
            break;
        case InputEventType::Up:
            if (finger == nullptr || finger->phase == FingerPhase::Up)
                return true;  // no touch to end: ignored
            finger->screenPosition = event.position;
            finger->phase = FingerPhase::Up;
            // Copied before Dispatch has asked the capture, so for a tap within one step the
            // copy's capture flag is not yet settled here.
            ups.push_back(*finger);
            break;
        case InputEventType::Hover:
            break;
    }
    pointer = event.position;
    hasPointer = true;
    pointerIsMouse = event.finger == Finger::MouseId;
    if (recording) {
        InputEvent kept = event;
        // Stamped with the step that applied the event, not the one in which it arrived, so a
        // press that waited is replayed in the step where it took effect.
        kept.frame = recordFrame;
        record.Add(kept);
    }
    return true;
}

void TouchInput::Dispatch() {
    dispatching = true;
    for (Finger& pressed : downs) {
        Finger* finger = FindLive(pressed.id);
        // The answer goes on both the copy, which Notify filters by now, and the listed finger,
        // which carries it through later steps.
        if (capture != nullptr && finger != nullptr && capture->CaptureFinger(pressed)) {
            pressed.capturedByUi = true;
            finger->capturedByUi = true;
        }
        Notify(Kind::Down, pressed);
    }
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        const Finger& finger = fingers[i];
        if (finger.capturedByUi && capture != nullptr) capture->CapturedFingerUpdate(finger);
        Notify(Kind::Update, finger);
    }
    for (Finger& lifted : ups) {
        // Brings the flag up to date; without it the lift of a captured tap would reach game
        // listeners.
        if (const Finger* finger = FindLive(lifted.id)) lifted.capturedByUi = finger->capturedByUi;
        if (lifted.capturedByUi && capture != nullptr) capture->CapturedFingerUp(lifted);
        Notify(Kind::Up, lifted);
    }
    dispatching = false;

    // Until here listeners kept its size, so Notify could walk it while handlers subscribed or
    // unsubscribed. Removed entries go first, then newcomers join in the order they subscribed.
    std::erase_if(listeners, [](const Listener& l) { return l.removed; });
    for (Listener& l : joining)
        if (!l.removed) listeners.push_back(std::move(l));
    joining.clear();
}

void TouchInput::Notify(Kind kind, const Finger& finger) {
    for (const Listener& l : listeners) {
        if (l.kind != kind || l.removed) continue;
        if (finger.capturedByUi && l.filter == FingerFilter::Game) continue;
        l.handler(finger);
    }
}

void TouchInput::Retire() {
    std::erase_if(fingers, [](const Finger& f) { return f.phase == FingerPhase::Up; });
    for (Finger& f : fingers) {
        // Fingers pressed in this step become Held too, so Down lasts for one step only.
        f.phase = FingerPhase::Held;
        f.lastScreenPosition = f.screenPosition;
    }
    downs.clear();
    ups.clear();
}

}  // namespace Platform
