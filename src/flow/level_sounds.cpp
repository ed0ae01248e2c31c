/*
 * Plays the win sound by listening to the finish event of the LevelCore on the same game object.
 * Awake looks the core up, OnEnable subscribes and OnDisable unsubscribes, so nothing plays while
 * the component is disabled.
 */
#include "flow/level_sounds.h"

#include "core/level_core.h"
#include "framework/sound_system.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"

namespace Interface {

void LevelSounds::Awake() { _levelCore = GetGameObject().GetComponent<Ironvale::LevelCore>(); }

void LevelSounds::OnEnable() {
    // Without a core nothing is subscribed, and _subscribedTo stays unset for OnDisable.
    if (Ironvale::LevelCore* core = _levelCore.Get()) {
        _subscribedTo = core;
        _finish = core->LevelFinishEvent.Subscribe(this, [](const Ironvale::LevelFinishArgs& args) { OnLevelFinish(args); });
    }
}

void LevelSounds::OnDisable() {
    if (Ironvale::LevelCore* core = _subscribedTo.Get()) core->LevelFinishEvent.Unsubscribe(_finish);
    _subscribedTo = nullptr;
}

void LevelSounds::OnLevelFinish(const Ironvale::LevelFinishArgs& args) {
    if (args.result != Ironvale::LevelFinishType::Win) return;
    using Keystack::Systems::Sound::SoundSystem;
    // With no sound system running, the win simply stays silent.
    if (SoundSystem* sound = SoundSystem::Instance())
        sound->PlaySoundUnscaled(Keystack::Systems::Sound::Sound::LevelWin, false);
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LevelSounds)
