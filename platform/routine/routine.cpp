/*
 * Runs coroutines from a table of slots. Start gives a routine a slot and runs it to its first
 * wait, where an awaiter records in the promise what it waits for; a frame pass or the end of an
 * awaited routine later resumes it. Coroutines are entered through Resume, and slots are given
 * back in Finish. Handles pair a slot index with a generation, so a handle to an ended routine
 * finds nothing. The awaiters use the current scheduler, so one must be current while a routine
 * runs.
 */
#include "platform/routine/routine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "platform/log/log.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/time/time.h"

namespace Platform {

// Routine
// ------------------------------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    // Exceptions are not part of any per-frame interface; report and let the scheduler end this routine.
    try {
        // Rethrowing gives access to the current exception by type. As nothing leaves this
        // function, the coroutine goes on to its final suspend point and Resume treats it as
        // completed, so a waiter is resumed as usual.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();  // created but never started
}

bool Routine::await_suspend(Handle waiter) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    assert(scheduler && "routine awaited with no scheduler");
    return scheduler->StartChild(waiter, std::move(*this));
}

bool RoutineHandle::IsRunning() const {
    const RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->IsRunning(*this);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // Stored as an absolute deadline: 2 seconds awaited at time 10.5 are over in the first pass at
    // or after 12.5.
    RoutineScheduler::Current()->Suspend(h, WaitKind::Seconds, Time::Now() + seconds, nullptr);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->Suspend(h, WaitKind::RealSeconds, Time::UnscaledNow() + seconds, nullptr);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    // Only the predicate's address is kept, so the awaiter must outlive the wait, as a temporary
    // in a co_await expression does.
    RoutineScheduler::Current()->Suspend(h, WaitKind::Until, 0.0, &predicate);
}
void WaitWhile::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->Suspend(h, WaitKind::While, 0.0, &predicate);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->Suspend(h, WaitKind::EndOfFrame, 0.0, nullptr);
}
void WaitForNextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->Suspend(h, WaitKind::NextFrame, 0.0, nullptr);
}
void WaitForRoutine::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->SuspendOnRoutine(h, routine);
}

// Scheduler
// ----------------------------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
    // Slot 0 is never handed out, so index 0 can mean no routine in handles, waiters and order.
    slots.resize(1);
}

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed directly, without Finish, so no waiter is resumed during teardown.
    for (std::uint32_t i = 1; i < slots.size(); ++i)
        if (slots[i].handle) slots[i].handle.destroy();
    if (current == this) current = nullptr;
}

void RoutineScheduler::Reserve(std::size_t routines) {
    slots.reserve(routines + 1);
    freeSlots.reserve(routines);
    order.reserve(routines);
    endOfFrame.reserve(routines);
    endOfFrameBatch.reserve(routines);
}

std::uint32_t RoutineScheduler::Allocate() {
    if (!freeSlots.empty()) {
        const std::uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
}

RoutineScheduler::Slot* RoutineScheduler::Find(RoutineHandle h) {
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    Slot& slot = slots[h.index];
    // A handle to slot 3 with generation 4 fails once that routine has ended, because the slot is
    // then at 5, even if a new routine occupies it.
    return slot.handle && slot.generation == h.generation ? &slot : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::Find(RoutineHandle h) const {
    return const_cast<RoutineScheduler*>(this)->Find(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    const Slot* slot = Find(h);
    return slot != nullptr && !slot->stopRequested;
}

const void* RoutineScheduler::OwnerOf(RoutineHandle h) const {
    const Slot* slot = Find(h);
    return slot ? slot->owner : nullptr;
}

RoutineHandle RoutineScheduler::Start(Routine&& routine, const void* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint32_t index = Allocate();
    Slot& slot = slots[index];
    slot.handle = h;
    slot.owner = owner;
    slot.waiter = 0;
    slot.resuming = false;
    slot.stopRequested = false;
    h.promise().slot = index;
    order.push_back(index);
    ++running;
    // Built before Resume, because the first run may end the routine and raise the generation, or
    // start others and reallocate slots, which would leave the reference dangling. The returned
    // handle may already be stale.
    const RoutineHandle handle(index, slot.generation);
    Resume(index);
    return handle;
}

bool RoutineScheduler::StartChild(Routine::Handle waiter, Routine&& child) {
    const std::uint32_t waiterIndex = waiter.promise().slot;
    // The child takes its waiter's owner, so StopAll ends both.
    const RoutineHandle childHandle = Start(std::move(child), slots[waiterIndex].owner);
    Slot* childSlot = Find(childHandle);
    if (childSlot == nullptr) return false;  // finished synchronously: carry on without suspending
    // Set after the child's first run, so a child that ends at once has no waiter for Finish to
    // resume.
    childSlot->waiter = waiterIndex;
    Routine::promise_type& p = waiter.promise();
    p.wait = WaitKind::Routine;
    p.suspendFrame = Time::FrameCount();
    return true;
}

void RoutineScheduler::Suspend(Routine::Handle h, WaitKind kind, double until,
                               const std::function<bool()>* predicate) {
    Routine::promise_type& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.predicate = predicate;
    p.suspendFrame = Time::FrameCount();
    // Queued with the generation, so the entry is recognised as stale if the routine ends first.
    if (kind == WaitKind::EndOfFrame) endOfFrame.push_back(RoutineHandle(p.slot, slots[p.slot].generation));
}

void RoutineScheduler::SuspendOnRoutine(Routine::Handle h, RoutineHandle awaited) {
    Routine::promise_type& p = h.promise();
    Slot* target = Find(awaited);
    p.suspendFrame = Time::FrameCount();
    // Waiting for a routine that is already gone still takes a frame, since an await_suspend
    // returning void cannot decline to suspend.
    if (target == nullptr) {
        p.wait = WaitKind::NextFrame;
        return;
    }
    p.wait = WaitKind::Routine;
    target->waiter = p.slot;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    // `slots` may grow while the routine runs (it can start others): re-read by index afterwards.
    slots[index].resuming = true;
    Routine::Handle h = slots[index].handle;
    h.promise().wait = WaitKind::None;
    h.resume();
    slots[index].resuming = false;
    // A stop requested during the run takes effect here, once the routine suspends; one that ran
    // to its end counts as completed regardless.
    if (h.done())
        Finish(index, true);
    else if (slots[index].stopRequested)
        Finish(index, false);
}

void RoutineScheduler::Finish(std::uint32_t index, bool completed) {
    Slot& slot = slots[index];
    const std::uint32_t waiter = slot.waiter;
    Routine::Handle h = slot.handle;
    slot.handle = nullptr;
    slot.owner = nullptr;
    slot.waiter = 0;
    slot.stopRequested = false;
    ++slot.generation;
    freeSlots.push_back(index);
    --running;
    holes = true;
    // Zeroed, not erased, because ResumeFrameWaits may be walking order by index: {3, 5, 7}
    // becomes {3, 0, 7} until Compact.
    for (std::uint32_t& entry : order)
        if (entry == index) {
            entry = 0;
            break;
        }
    // The slot is released first, so destructors of the coroutine's locals that use its handle
    // find it already ended.
    h.destroy();

    if (waiter == 0) return;
    Slot& w = slots[waiter];
    // The waiter may have ended, be due to stop, or be waiting for something else by now.
    if (!w.handle || w.stopRequested || w.handle.promise().wait != WaitKind::Routine) return;
    if (completed && !w.resuming) {
        Resume(waiter);
    } else {
        // A stopped child lets its waiter go on in the next frame.
        Routine::promise_type& p = w.handle.promise();
        p.wait = WaitKind::NextFrame;
        p.suspendFrame = Time::FrameCount();
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Slot* slot = Find(handle);
    if (slot == nullptr || slot->stopRequested) return;
    if (slot->resuming) {
        slot->stopRequested = true;  // ends when it next suspends
        return;
    }
    Finish(handle.index, false);
}

void RoutineScheduler::StopAll(const void* owner) {
    if (owner == nullptr) return;
    // Mark first so that no routine of the owner is resumed by another's end.
    for (std::uint32_t i = 1; i < slots.size(); ++i)
        if (slots[i].handle && slots[i].owner == owner) slots[i].stopRequested = true;
    // Running routines are left to Resume, which acts on the mark when they suspend. A waiter with
    // another owner goes on in the next frame.
    for (std::uint32_t i = 1; i < slots.size(); ++i)
        if (slots[i].handle && slots[i].owner == owner && !slots[i].resuming) Finish(i, false);
}

void RoutineScheduler::ResumeFrameWaits() {
    const std::int64_t frame = Time::FrameCount();
    const std::size_t count = order.size();  // routines started during this pass wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order[i];
        if (index == 0) continue;
        Slot& slot = slots[index];
        if (!slot.handle || slot.resuming || slot.stopRequested) continue;
        const Routine::promise_type& p = slot.handle.promise();
        // A routine suspended in frame 10 is first considered in frame 11, so even a zero-second
        // wait takes a frame, and one already resumed in this pass by another's end is not run
        // again.
        if (p.suspendFrame >= frame) continue;
        bool ready = false;
        switch (p.wait) {
            case WaitKind::Seconds:
                ready = Time::Now() >= p.until;
                break;
            case WaitKind::RealSeconds:
                ready = Time::UnscaledNow() >= p.until;
                break;
            case WaitKind::Until:
                ready = (*p.predicate)();
                break;
            case WaitKind::While:
                ready = !(*p.predicate)();
                break;
            case WaitKind::NextFrame:
                ready = true;
                break;
            // Routine waits are ended by Finish, end-of-frame waits by ResumeEndOfFrame.
            default:
                break;
        }
        if (ready) Resume(index);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    endOfFrameBatch.swap(endOfFrame);  // waits made during this pass belong to the next frame
    for (const RoutineHandle entry : endOfFrameBatch) {
        const Slot* slot = Find(entry);  // null for a routine stopped since it began to wait
        if (slot == nullptr || slot->resuming || slot->stopRequested) continue;
        if (slot->handle.promise().wait != WaitKind::EndOfFrame) continue;
        Resume(entry.index);
    }
    endOfFrameBatch.clear();
    Compact();
}

void RoutineScheduler::Compact() {
    if (!holes) return;
    // Keeps the remaining routines in start order, the order in which ResumeFrameWaits visits
    // them.
    order.erase(std::remove(order.begin(), order.end(), 0u), order.end());
    holes = false;
}

}  // namespace Platform
