#pragma once
// Starts the social network's sign-in once per run.

#include <cstdint>

#include "framework/singleton.h"

namespace Services {

enum class SocialLoginState : int32_t { NotInited = 0, AwaitingInitAnswer = 1, Inited = 2 };

class SocialProvider final : public Keystack::Miscellaneous::Singleton<SocialProvider> {
public:
    IRONVALE_COMPONENT(SocialProvider, Keystack::Miscellaneous::Singleton<SocialProvider>)

    static void Reflect(Platform::Reflector& r);

    // Only from NotInited: asks the social SDK to start and waits for its answer.
    void Initialize() override;
    [[nodiscard]] SocialLoginState State() const { return state; }

private:
    void OnInitComplete();
    static void OnHideOrShow(bool shown);

    SocialLoginState state = SocialLoginState::NotInited;
};

}  // namespace Services

IRONVALE_ENUM_NAMES(Services::SocialLoginState, NotInited, AwaitingInitAnswer, Inited)
