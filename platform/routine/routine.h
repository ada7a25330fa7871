#pragma once
// Suspendable routines: C++20 coroutines run by the engine's scheduler on the main thread.
//
//   Routine IeBlink() {
//       while (true) { Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   crtBlink = StartRoutine(IeBlink());   // runs at once up to its first wait
//
// A routine belongs to an owner (a behaviour); stopping the owner's routines frees their frames, and nothing
// of a stopped routine ever runs again. Wait values are plain values: one `static const WaitForEndOfFrame`
// can be awaited by any number of routines at the same time.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace Platform {

class RoutineScheduler;

// Names a started routine; reads as not running once it has finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(std::nullptr_t) const { return !IsRunning(); }
    bool operator==(const RoutineHandle& other) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t slotIndex, std::uint32_t slotGeneration)
        : index(slotIndex), generation(slotGeneration) {}
    std::uint32_t index = 0;  // 0 is no routine
    std::uint32_t generation = 0;
};

enum class WaitKind : std::uint8_t {
    None,
    Seconds,
    RealSeconds,
    Until,
    While,
    EndOfFrame,
    NextFrame,
    Routine
};

class Routine {
public:
    struct promise_type {
        std::uint32_t slot = 0;
        WaitKind wait = WaitKind::None;
        double until = 0.0;  // seconds (scaled or unscaled by wait kind)
        const std::function<bool()>* predicate = nullptr;
        std::int64_t suspendFrame = 0;  // frame in which the routine last suspended

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // `co_await Other()` inside a routine starts the other routine under the same owner and waits for it.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle waiter);
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    Handle handle = nullptr;
};

// Wait values
// ---------------------------------------------------------------------------------------------------

// Resumes at the first frame at or after `seconds` of scaled time have passed (never in the frame it was
// awaited).
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// The same in unscaled seconds.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Tested once per frame, from the next frame on; the predicate must outlive the wait.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the frame has been drawn (the last step of the frame).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine step of the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waiting for a routine started elsewhere; resumes as soon as it finishes (at once if it already has), or in
// the next frame if it is stopped.
struct WaitForRoutine {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitForRoutine operator co_await(RoutineHandle handle) {
    return WaitForRoutine{handle};
}

}  // namespace Platform
