#pragma once
// IRONVALE_ASSERT(cond, msg): a check of our own invariants, on in dev and ci builds and gone in
// release builds (NDEBUG). A failed check prints where and why, then aborts. Content and player
// input are never asserted on: their errors are logged (one line naming file and path) and the
// game goes on.

namespace Platform::Detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace Platform::Detail

#ifndef NDEBUG
#define IRONVALE_ASSERTS_ON 1
#define IRONVALE_ASSERT(cond, msg)                                                         \
    do {                                                                                   \
        if (!(cond)) ::Platform::Detail::AssertFailed(#cond, (msg), __FILE__, __LINE__);   \
    } while (false)
#else
#define IRONVALE_ASSERTS_ON 0
// The condition is not evaluated, but still compiled, so it cannot rot.
#define IRONVALE_ASSERT(cond, msg)      \
    do {                                \
        if (false) static_cast<void>(cond); \
    } while (false)
#endif
