/*
 * Starts the social SDK at most once and tracks the progress in `state`, which the SDK's
 * completion callback moves to Inited.
 */
#include "services/social_provider.h"

#include "framework/debug_system.h"
#include "platform/core/ref.h"
#include "platform/sdk/social_sdk.h"

namespace Services {

using Keystack::Systems::Debugging::DebugSystem;

void SocialProvider::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

void SocialProvider::Initialize() {
    // A repeated call, with the answer pending or already in, ends here.
    if (state != SocialLoginState::NotInited) return;
    Platform::Sdk::SocialSdk::Initialize(
        [self = Platform::Ref<SocialProvider>(this)] {
            // The answer comes through a callback, so the provider is looked up again and skipped
            // if the Ref yields null.
            if (SocialProvider* provider = self.Get()) provider->OnInitComplete();
        },
        &SocialProvider::OnHideOrShow);
    state = SocialLoginState::AwaitingInitAnswer;
}

void SocialProvider::OnInitComplete() {
    DebugSystem::Log("Social SDK inited");
    state = SocialLoginState::Inited;
}

// The game is not paused here: the engine stops on its own while it is covered.
void SocialProvider::OnHideOrShow(bool shown) { DebugSystem::Log(shown ? "True" : "False"); }

}  // namespace Services

IRONVALE_REGISTER_COMPONENT(Services::SocialProvider)
