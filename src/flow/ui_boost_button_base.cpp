#include "flow/ui_boost_button_base.h"

#include "core/level_core.h"
#include "core/level_settings.h"
#include "flow/rewarded_ads.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"

namespace Interface {

using Platform::UI::GameEvents;

void UiBoostButtonBase::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("boostDelay", &UiBoostButtonBase::boostDelay);
    r.Field("button", &UiBoostButtonBase::button);
    r.Field("vfxPfefab", &UiBoostButtonBase::vfxPfefab);
}

void UiBoostButtonBase::Awake() {
    SetShown(false);
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(this, [this] { OnButtonClick(); });
    GameEvents::Listen(this, "StartNextLevel", [this] {
        used = false;
        ++_level;
        SetShown(false);
    });
    GameEvents::Listen(this, "RoundStageUnitSelection", [this] { OnUnitSelection(); });
    GameEvents::Listen(this, "RoundStageRunning", [this] { SetShown(false); });
}

void UiBoostButtonBase::OnDestroy() { GameEvents::UnlistenAll(this); }

const Platform::GameObject* UiBoostButtonBase::Vfx() const { return vfxPfefab.Get(); }

void UiBoostButtonBase::SetShown(bool shown) {
    if (Platform::UI::Button* b = button.Get()) b->GetGameObject().SetActive(shown);
}

void UiBoostButtonBase::OnUnitSelection() {
    const Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    const Ironvale::LevelSettings* settings = core != nullptr ? core->Settings() : nullptr;
    if (settings == nullptr || !settings->boosterButton) return;
    if (!CanOffer()) {
        SetShown(false);
        return;
    }
    if (used) {
        SetShown(false);
        StartRoutine(BoostAtEndOfFrame());
        return;
    }
    SetShown(true);
    if (Platform::UI::Button* b = button.Get()) b->SetInteractable(true);
}

void UiBoostButtonBase::OnButtonClick() {
    Platform::UI::Button* b = button.Get();
    if (b == nullptr || !b->Interactable() || used) return;
    b->SetInteractable(false);
    Platform::Ref<UiBoostButtonBase> self(this);
    const uint32_t level = _level;
    RequestRewarded(
        [self, level] {
            UiBoostButtonBase* me = self.Get();
            if (me == nullptr || me->_level != level || me->used) return;
            me->used = true;
            me->SetShown(false);
            me->StartRoutine(me->BoostLater(me->boostDelay));
        },
        [self, level] {
            UiBoostButtonBase* me = self.Get();
            if (me == nullptr || me->_level != level) return;
            if (Platform::UI::Button* bt = me->button.Get()) bt->SetInteractable(true);
        },
        "grow_up_button");
}

Platform::Routine UiBoostButtonBase::BoostLater(float seconds) {
    co_await Platform::WaitSeconds{seconds};
    Boost(true);
}

Platform::Routine UiBoostButtonBase::BoostAtEndOfFrame() {
    co_await Platform::EndOfFrame{};
    Boost(false);
}

}  // namespace Interface
