// Core flow: raising an event to 1, 8 and 64 listeners against calling the same handlers directly; a
// state-machine update pass and a change of state; a process-manager pass over 100 processes, steady and with
// pooled interpolations ending and being relaunched. Each reports heap allocations per iteration.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/event/event_manager.h"
#include "core/fsm/fsm.h"
#include "core/pool/memory_pool.h"
#include "core/process/process_manager.h"
#include "core/process/timed_process.h"
#include "core/process/vector3_interpolate_process.h"

namespace {

using namespace Nimbra::Core::Runtime;

// Averages the allocations a caller summed around its measured calls, so set-up and warm-up stay
// out. Call it after the timing loop, when iterations() is final; the floor of 1 avoids dividing
// by zero.
void ReportAllocations(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_iter"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// Event bus
// ---------------------------------------------------------------------------------------------------------

struct HeroDie : EventManager::GameEvent {
    int heroType = 0;
};

class Listener {
public:
    void OnHeroDie(const HeroDie& e) { sum += e.heroType; }
    int sum = 0;
};

void BM_EventRaise(benchmark::State& state) {
    EventManager::EventManager bus;
    // The bus gets the address of each element, so the vector takes its full size here and must
    // not reallocate while the bus can still raise events.
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (Listener& l : listeners) bus.AddListener(&l, &Listener::OnHeroDie);
    HeroDie e;
    e.heroType = 1;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        bus.Raise(e);
        allocations += scope.Count();
    }
    benchmark::DoNotOptimize(listeners.front().sum);
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(8)->Arg(64);

// Baseline for BM_EventRaise: the same handler and event at the same listener counts, reached
// through plain pointers.
void BM_EventDirectCall(benchmark::State& state) {
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    std::vector<Listener*> targets;
    for (Listener& l : listeners) targets.push_back(&l);
    HeroDie e;
    e.heroType = 1;
    for (auto _ : state) {
        for (Listener* l : targets) l->OnHeroDie(e);
        // Makes the compiler treat memory as read here, so the sums must be written on each
        // iteration instead of being folded into one larger addition.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().sum);
}
BENCHMARK(BM_EventDirectCall)->Arg(1)->Arg(8)->Arg(64);

// State machine
// -----------------------------------------------------------------------------------------------------

class Work : public FSM::FSMAction {
public:
    explicit Work(FSM::FSMState* state) : FSMAction(state) {}
    void OnEnter() override { ++entries; }
    void OnUpdate(float dt) override { time += dt; }
    void OnExit() override { ++exits; }
    float time = 0.0f;
    int entries = 0;
    int exits = 0;
};

struct Machine {
    FSM::FSM fsm{"Bench FSM"};
    FSM::FSMState* states[3] = {};
    // Event 1 leads from state 0 to state 1 and event 0 back again; state 2 is never entered.
    // States must exist before transitions point at them, and the machine starts last, in state 0.
    Machine() {
        for (int s = 0; s < 3; ++s) {
            states[s] = fsm.AddState(s);
            for (int a = 0; a < 4; ++a) states[s]->CreateAction<Work>();
        }
        states[0]->AddTransition(1, states[1]);
        states[1]->AddTransition(0, states[0]);
        fsm.Start(0);
    }
};

// No event is sent, so the machine stays in state 0 and each pass works on the same four actions.
void BM_FsmUpdatePass(benchmark::State& state) {
    Machine m;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        m.fsm.Update(1.0f / 60.0f);
        allocations += scope.Count();
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_FsmUpdatePass);

void BM_FsmChangeOfState(benchmark::State& state) {
    Machine m;
    std::uint64_t allocations = 0;
    int event = 1;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        m.fsm.SendEvent(event);  // exit 4 hooks, enter 4 hooks
        allocations += scope.Count();
        // Alternates 1, 0, 1, 0 to match the state just entered: state 1 has no transition for
        // event 1, so repeating it would measure no further change.
        event = 1 - event;
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_FsmChangeOfState);

// Process manager
// ---------------------------------------------------------------------------------------------------

void BM_ProcessPassSteady(benchmark::State& state) {
    Process::ProcessManager manager;
    std::vector<std::unique_ptr<Process::TimedProcess>> processes;
    for (int i = 0; i < 100; ++i) {
        // At 1/60 s a pass, 1.0e9 s would take 6.0e10 passes, so none of the processes ends during
        // the run.
        processes.push_back(std::make_unique<Process::TimedProcess>(1.0e9f));
        // The manager gets a raw pointer while the vector keeps ownership; when the vector grows,
        // only the unique_ptrs move, not the processes.
        manager.LaunchProcess(processes.back().get());
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        manager.UpdateProcesses(1.0f / 60.0f);
        allocations += scope.Count();
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_ProcessPassSteady);

// 100 pooled interpolations of staggered lengths: every pass some end (end step, completion) and are freed to
// the pool, and as many are taken from it, set up again and launched.
void BM_ProcessPassPooledChurn(benchmark::State& state) {
    Pool::MemoryPool<Process::Vector3InterpolateProcess> pool(120);
    Process::ProcessManager manager;
    std::vector<std::unique_ptr<Process::Vector3InterpolateProcess>> running;
    running.reserve(100);
    int completed = 0;
    // Takes ownership for the set-up and returns it, as the manager is given only the raw pointer.
    // SetInfo precedes the launch so that a reused object starts with its new length and callback.
    // Lengths run from 0.05 s to 0.14 s: slot 13 gets 0.08 s, about 5 passes.
    auto launch = [&](std::unique_ptr<Process::Vector3InterpolateProcess> p, int i) {
        p->SetInfo(Platform::Vector3(0.0f), Platform::Vector3(1.0f, 2.0f, 3.0f),
                   0.05f + 0.01f * static_cast<float>(i % 10), 0.0f, nullptr, [&completed] { ++completed; });
        manager.LaunchProcess(p.get());
        return p;
    };
    for (int i = 0; i < 100; ++i) running.push_back(launch(pool.Get(), i));
    auto pass = [&] {
        manager.UpdateProcesses(1.0f / 60.0f);
        for (std::size_t i = 0; i < running.size(); ++i)
            if (running[i]->State() == Process::ProcessState::TERMINATED) {
                // Freeing before taking keeps at most 100 objects out of the pool. The new process
                // goes into the same slot, so it gets the same length and the stagger lasts.
                pool.Free(std::move(running[i]));
                running[i] = launch(pool.Get(), static_cast<int>(i));
            }
    };
    for (int i = 0; i < 600; ++i) pass();  // warm: every process reused, the queues at their working size
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        pass();
        allocations += scope.Count();
    }
    benchmark::DoNotOptimize(completed);
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_ProcessPassPooledChurn);

}  // namespace
