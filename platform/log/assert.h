#pragma once
// The assert tier, for programmer errors: states the engine's own code or game code must never reach (a
// broken invariant, a call that breaks a documented precondition). Bad data and expected run-time trouble are
// log lines and safe returns instead (docs/architecture.md, "Failures").
//
//   TB_ASSERT(cond);             TB_ASSERT_MSG(cond, "a process runs in one manager at a time");
//
// Where TB_ASSERTS is 1 (the debug and asan presets: cmake/Trailblade.cmake), a failed check prints
// "file:line: assertion failed: cond (message)" to stderr and aborts. Off (release), the condition is
// compiled but never evaluated, so a check costs nothing and may not have side effects.

#ifndef TB_ASSERTS
#ifdef NDEBUG
#define TB_ASSERTS 0
#else
#define TB_ASSERTS 1
#endif
#endif

namespace Platform {

// Prints the failed check and aborts; `message` may be null.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* message);

}  // namespace Platform

#if TB_ASSERTS
#define TB_ASSERT(cond)                             \
    (static_cast<bool>(cond) ? static_cast<void>(0) \
                             : ::Platform::AssertFailed(__FILE__, __LINE__, #cond, nullptr))
#define TB_ASSERT_MSG(cond, msg)                    \
    (static_cast<bool>(cond) ? static_cast<void>(0) \
                             : ::Platform::AssertFailed(__FILE__, __LINE__, #cond, (msg)))
#else
#define TB_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))
#define TB_ASSERT_MSG(cond, msg) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
