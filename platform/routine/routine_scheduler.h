#pragma once
// Runs every routine of an engine. Resumption points of the frame: `ResumeFrameWaits` (seconds, conditions,
// next frame) after the update hooks, `ResumeEndOfFrame` at the very end of the frame.

#include <cstdint>
#include <vector>

#include "platform/routine/routine.h"

namespace Platform {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler routines and handles talk to; the engine installs its own.
    static RoutineScheduler* Current() { return current; }
    static void SetCurrent(RoutineScheduler* scheduler) { current = scheduler; }

    // Starts `routine` for `owner` and runs it up to its first wait. The handle reads as finished if it
    // completed.
    RoutineHandle Start(Routine&& routine, const void* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    const void* OwnerOf(RoutineHandle handle) const;

    void ResumeFrameWaits();
    void ResumeEndOfFrame();

    std::size_t RunningCount() const { return running; }
    void Reserve(std::size_t routines);

    // Called by wait values.
    void Suspend(Routine::Handle h, WaitKind kind, double until, const std::function<bool()>* predicate);
    void SuspendOnRoutine(Routine::Handle h, RoutineHandle awaited);
    bool StartChild(Routine::Handle waiter, Routine&& child);  // false when the child finished at once

private:
    struct Slot {
        Routine::Handle handle = nullptr;
        const void* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t waiter = 0;  // slot waiting for this one to finish, 0 none
        bool resuming = false;
        bool stopRequested = false;
    };

    std::uint32_t Allocate();
    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index, bool completed);
    void Compact();
    Slot* Find(RoutineHandle handle);
    const Slot* Find(RoutineHandle handle) const;

    std::vector<Slot> slots;  // slot 0 unused
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> order;                        // live slots in start order, 0 marks a hole
    std::vector<RoutineHandle> endOfFrame, endOfFrameBatch;  // slot and generation
    std::size_t running = 0;
    bool holes = false;

    static inline RoutineScheduler* current = nullptr;
};

}  // namespace Platform
