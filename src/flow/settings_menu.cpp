/*
 * Connects the sound switch to stored settings and to the running SoundSystem. OnEnable loads the
 * stored state into the toggle and starts listening, a change goes through OnSoundToggle to both
 * places, and OnDisable detaches everything.
 */
#include "flow/settings_menu.h"

#include "core/static_global_settings.h"
#include "framework/sound_system.h"
#include "platform/assets/reflection.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/url_opener.h"
#include "platform/ui/game_events.h"
#include "platform/ui/toggle.h"

namespace Interface {

using Keystack::Systems::Sound::SoundSystem;

void SettingsMenu::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_soundToggle", &SettingsMenu::_soundToggle);
}

void SettingsMenu::OnEnable() {
    if (Platform::UI::Toggle* toggle = _soundToggle.Get()) {
        // Set without notification, so showing the menu does not count as a change by the player.
        // A missing key reads as 1, which is on; only SoundOnKey is consulted, since OnSoundToggle
        // writes both keys alike.
        toggle->SetIsOnWithoutNotify(Platform::Prefs::GetInt(SoundSystem::SoundOnKey, 1) == 1);
        _subscribedTo = toggle;
        _changed = toggle->OnValueChanged.Subscribe(this, [](bool on) { OnSoundToggle(on); });
    }
    Platform::UI::GameEvents::Listen(this, "OpenPrivacyPolicy", [] { OpenPrivacyPolicy(); });
}

void SettingsMenu::OnDisable() {
    Platform::UI::GameEvents::UnlistenAll(this);
    // Uses the toggle that was actually subscribed, even if _soundToggle has been pointed
    // elsewhere since.
    if (Platform::UI::Toggle* toggle = _subscribedTo.Get()) toggle->OnValueChanged.Unsubscribe(_changed);
    _subscribedTo = nullptr;
}

void SettingsMenu::OnSoundToggle(bool on) {
    const int32_t value = on ? 1 : 0;
    Platform::Prefs::SetInt(SoundSystem::SoundOnKey, value);
    Platform::Prefs::SetInt(SoundSystem::MusicOnKey, value);
    // The choice is already stored by now, so it is kept even when no sound system exists to apply
    // it.
    if (SoundSystem* sound = SoundSystem::Instance()) {
        sound->SetSoundOn(on);
        sound->SetMusicOn(on);
    }
}

void SettingsMenu::OpenPrivacyPolicy() {
    const Ironvale::StaticGlobalSettings* settings = Ironvale::StaticGlobalSettings::Instance();
    // No settings, or an address that is not https:, is refused with one line by the opener.
    Platform::Sdk::OpenUrl(settings != nullptr ? settings->PrivacyPolicyURL : std::string());
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::SettingsMenu)
