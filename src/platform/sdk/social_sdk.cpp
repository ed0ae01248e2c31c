/*
 * Keeps two callbacks per thread and runs them only from Pump, so Initialize never calls back by
 * itself. The first Pump after Initialize marks the state ready and runs the init callback; from
 * then on a change of the covered flag is passed on once.
 */
#include "platform/sdk/social_sdk.h"

#include "platform/core/engine_state.h"

namespace Platform::Sdk {

namespace {
struct SocialState {
    bool Requested = false;
    bool Initialized = false;
    bool Covered = false;
    std::function<void()> OnInit;
    std::function<void(bool)> OnHideOrShow;
};
SocialState& State() {
    thread_local SocialState state;
    return state;
}

[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] { State() = SocialState{}; });
}  // namespace

void SocialSdk::Initialize(std::function<void()> onInitComplete, std::function<void(bool)> onHideOrShow) {
    SocialState& s = State();
    s.OnInit = std::move(onInitComplete);
    s.OnHideOrShow = std::move(onHideOrShow);
    s.Requested = true;
}

bool SocialSdk::IsInitialized() { return State().Initialized; }

void SocialSdk::Reset() { State() = SocialState{}; }

void SocialSdk::Pump(bool covered) {
    SocialState& s = State();
    if (s.Requested && !s.Initialized) {
        s.Initialized = true;
        // Calls a copy, since the callback may itself call Initialize or Reset and replace the
        // stored function while it runs.
        if (auto call = s.OnInit) call();
    }
    if (!s.Initialized || covered == s.Covered) return;
    s.Covered = covered;
    if (auto call = s.OnHideOrShow) call(!covered);
}

}  // namespace Platform::Sdk
