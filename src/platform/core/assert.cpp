#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace Platform::Detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr: the log itself may be what is broken.
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Platform::Detail
