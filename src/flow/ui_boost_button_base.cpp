#include "flow/ui_boost_button_base.h"

#include <set>
#include <string>

#include "core/level_core.h"
#include "core/level_settings.h"
#include "flow/rewarded_ads.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"

namespace Interface {

using Platform::UI::GameEvents;

namespace {
// The boosters bought in the current level, by button type, for the whole run: a retry reloads
// the level scene and with it the buttons, and a boost bought for the rest of the level must
// survive that. Emptied by "StartNextLevel" (and with the engine).
std::set<std::string>& BoughtInLevel() {
    thread_local std::set<std::string> bought;
    return bought;
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { BoughtInLevel().clear(); });
}  // namespace

void UiBoostButtonBase::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("boostDelay", &UiBoostButtonBase::boostDelay);
    r.Field("button", &UiBoostButtonBase::button);
    r.Field("vfxPfefab", &UiBoostButtonBase::vfxPfefab);
}

void UiBoostButtonBase::Awake() {
    used = BoughtInLevel().contains(std::string(TypeName()));
    SetShown(false);
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(this, [this] { OnButtonClick(); });
    GameEvents::Listen(this, "StartNextLevel", [this] {
        used = false;
        BoughtInLevel().clear();
        ++_level;
        SetShown(false);
    });
    GameEvents::Listen(this, "RoundStageUnitSelection", [this] { OnUnitSelection(); });
    GameEvents::Listen(this, "RoundStageRunning", [this] { SetShown(false); });
}

void UiBoostButtonBase::Start() {
    _started = true;
    if (!_lookAgainAtStart) return;
    _lookAgainAtStart = false;
    OnUnitSelection();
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
        // The level's first unit selection comes while its scene is still being built: what the
        // button needs may come later in the scene, so it looks again once everything is there.
        _lookAgainAtStart = !_started;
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
            BoughtInLevel().insert(std::string(me->TypeName()));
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
