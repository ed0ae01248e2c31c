/*
 * Keeps the stored attempt number in step with play, driven by the "StartNextLevel" game event and
 * by the finish event of the LevelCore on the same game object. Awake looks the core up, OnEnable
 * attaches to both sources and OnDisable detaches from both. The number itself lives only in Prefs
 * under kKey, so there is no member copy to keep in step.
 */
#include "flow/level_prefs.h"

#include <string>

#include "core/level_core.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/game_events.h"

namespace Interface {

namespace {
const std::string kKey{LevelPrefs::RoundTriesKey};
}

void LevelPrefs::Awake() { _levelCore = GetGameObject().GetComponent<Ironvale::LevelCore>(); }

void LevelPrefs::OnEnable() {
    Platform::UI::GameEvents::Listen(this, "StartNextLevel", [] { Platform::Prefs::SetInt(kKey, 1); });
    if (Ironvale::LevelCore* core = _levelCore.Get()) {
        // Remembers the core that issued _finish, so OnDisable hands the subscription back to that
        // same core.
        _subscribedTo = core;
        _finish = core->LevelFinishEvent.Subscribe(
            this, [this](const Ironvale::LevelFinishArgs& args) { OnLevelFinish(args); });
    }
}

void LevelPrefs::OnDisable() {
    Platform::UI::GameEvents::UnlistenAll(this);
    if (Ironvale::LevelCore* core = _subscribedTo.Get()) core->LevelFinishEvent.Unsubscribe(_finish);
    _subscribedTo = nullptr;
}

void LevelPrefs::OnLevelFinish(const Ironvale::LevelFinishArgs& args) {
    switch (args.result) {
        case Ironvale::LevelFinishType::Win:
        case Ironvale::LevelFinishType::RewardedSkip:
            Platform::Prefs::SetInt(kKey, 1);
            break;
        case Ironvale::LevelFinishType::Lose:
            // A missing key reads as 1, the first attempt, so a first loss stores 2 and a second
            // stores 3.
            Platform::Prefs::SetInt(kKey, Platform::Prefs::GetInt(kKey, 1) + 1);
            break;
        case Ironvale::LevelFinishType::Leave:
            break;
    }
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LevelPrefs)
