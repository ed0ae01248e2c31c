#include "flow/skip_level_button.h"

#include "flow/rewarded_ads.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"

namespace Interface {

using Platform::UI::GameEvents;

void SkipLevelButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("showAfterAttempts", &SkipLevelButton::showAfterAttempts);
    r.Field("button", &SkipLevelButton::button);
}

void SkipLevelButton::Awake() {
    GameEvents::Listen(this, "LevelDefeat", [this] { CountAttempt(); });
    GameEvents::Listen(this, "RestartLevel", [this] { CountAttempt(); });
    GameEvents::Listen(this, "StartNextLevel", [this] {
        attemptsCounter = 0;
        ++_offer;
        if (Platform::UI::Button* b = button.Get()) b->GetGameObject().SetActive(false);
    });
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(this, [this] { OnClick(); });
}

void SkipLevelButton::OnDestroy() { GameEvents::UnlistenAll(this); }

void SkipLevelButton::CountAttempt() {
    ++attemptsCounter;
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
