#include "flow/skip_level_button.h"

#include "flow/rewarded_ads.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"

namespace Interface {

using Platform::UI::GameEvents;

namespace {
// The attempts at the current level, for the whole run: a retry reloads the level scene, and with
// it this control, so a count kept by the control alone would start again at every retry and the
// skip would never be offered. Reset by "StartNextLevel" (and with the engine).
int32_t& RunAttempts() {
    thread_local int32_t attempts = 0;
    return attempts;
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { RunAttempts() = 0; });
}  // namespace

void SkipLevelButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("showAfterAttempts", &SkipLevelButton::showAfterAttempts);
    r.Field("button", &SkipLevelButton::button);
}

void SkipLevelButton::Awake() {
    attemptsCounter = RunAttempts();
    if (Platform::UI::Button* b = button.Get()) {
        const bool offered = attemptsCounter >= showAfterAttempts;
        b->GetGameObject().SetActive(offered);
        if (offered) b->SetInteractable(true);
    }
    GameEvents::Listen(this, "LevelDefeat", [this] { CountAttempt(); });
    GameEvents::Listen(this, "RestartLevel", [this] { CountAttempt(); });
    GameEvents::Listen(this, "StartNextLevel", [this] {
        attemptsCounter = 0;
        RunAttempts() = 0;
        ++_offer;
        if (Platform::UI::Button* b = button.Get()) b->GetGameObject().SetActive(false);
    });
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(this, [this] { OnClick(); });
}

void SkipLevelButton::OnDestroy() { GameEvents::UnlistenAll(this); }

void SkipLevelButton::CountAttempt() {
    attemptsCounter = ++RunAttempts();
    if (attemptsCounter < showAfterAttempts) return;
    if (Platform::UI::Button* b = button.Get()) {
        b->GetGameObject().SetActive(true);
        b->SetInteractable(true);
    }
}

void SkipLevelButton::OnClick() {
    Platform::UI::Button* b = button.Get();
    if (b == nullptr || !b->Interactable()) return;
    b->SetInteractable(false);
    Platform::Ref<SkipLevelButton> self(this);
    const uint32_t offer = _offer;
    RequestRewarded(
        [self, offer] {
            // Gone or reset meanwhile (the player went on): this advertisement skips nothing.
            const SkipLevelButton* me = self.Get();
            if (me == nullptr || me->_offer != offer) return;
            GameEvents::Send("SkipLevel");
        },
        [self, offer] {
            SkipLevelButton* me = self.Get();
            if (me == nullptr || me->_offer != offer) return;
            if (Platform::UI::Button* bt = me->button.Get()) bt->SetInteractable(true);
        },
        "skip_level_button");
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::SkipLevelButton)
