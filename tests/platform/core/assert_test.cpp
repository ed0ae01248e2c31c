/*
 * Checks that a failed assertion ends the process with a useful message, and that reaching through
 * a null Ref does the same. A fixture skips its tests when assertions are compiled out, because
 * the death checks would then find nothing that dies. The null cases sit in a table of closures,
 * which lets one loop run every way of reaching through an empty, destroyed or wrongly cast
 * handle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "probe.h"

using Platform::GameObject;
using Platform::Ref;

namespace {

// Each row is one way our code can reach through a handle that holds nothing.
struct NullReach {
    const char* Name;
    std::function<void()> Reach;
};

class Asserts : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp returns from here and keeps the test body from running at all.
        if (!IRONVALE_ASSERTS_ON) GTEST_SKIP() << "assertions are off in this build";
        // The child re-runs the test from the start instead of forking the sanitizers' threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(Asserts, AFailedCheckAbortsNamingTheConditionTheMessageAndThePlace) {
    EXPECT_DEATH(IRONVALE_ASSERT(1 + 1 == 3, "arithmetic broke"),
                 "assert_test\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3: arithmetic broke");
}

TEST_F(Asserts, AHoldingCheckNeitherAbortsNorEvaluatesTwice) {
    int evaluated = 0;
    // The increment is a deliberate side effect: a second evaluation of the condition would leave
    // 2 in the counter and fail the next check.
    IRONVALE_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

TEST_F(Asserts, ReachingThroughANullRefAborts) {
    const NullReach cases[] = {
        {"empty, arrow", [] { Ref<GameObject> empty; (void)empty->Name(); }},
        {"empty, star", [] { Ref<GameObject> empty; (void)(*empty).Name(); }},
        {"destroyed, arrow", [] {
             Platform::LogCapture log;
             Platform::Engine engine;
             Ref<GameObject> gone(&GameObject::Create("Gone"));
             // No frame is stepped after this, so the Ref must read null from the Destroy call
             // itself, not from the later release of the object.
             Platform::Object::Destroy(gone.Get());
             (void)gone->Name();
         }},
        {"wrong kind, arrow", [] {
             Platform::LogCapture log;
             Platform::Engine engine;
             GameObject& object = GameObject::Create("Plain");
             Ref<Testing::Probe> probe = Platform::RefCast<Testing::Probe>(Ref<Platform::Object>(&object));
             (void)probe->Label;
         }},
    };
    for (const NullReach& row : cases) {
        SCOPED_TRACE(row.Name);
        // The closure runs in a child process, so its abort leaves this loop free to go on to the
        // next row.
        EXPECT_DEATH(row.Reach(), "a null Ref was dereferenced");
    }
}

TEST_F(Asserts, ALiveRefIsReachedWithoutAFuss) {
    Platform::LogCapture log;
    Platform::Engine engine;
    GameObject& object = GameObject::Create("Here");
    Ref<GameObject> ref(&object);
    EXPECT_EQ(ref->Name(), "Here");
    EXPECT_EQ(&*ref, &object);
}

}  // namespace
