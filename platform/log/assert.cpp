#include "platform/log/assert.h"

#include <cstdio>
#include <cstdlib>

namespace Platform {

// Straight to stderr, not through the log: a test's capturing sink would swallow the one line that says why
// the program stopped.
void AssertFailed(const char* file, int line, const char* condition, const char* message) {
    if (message != nullptr) {
        std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
    } else {
        std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    }
    std::fflush(stderr);
    std::abort();
}

}  // namespace Platform
