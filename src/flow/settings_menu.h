#pragma once
// The settings menu: one sound switch for effects and music together, kept in stored settings
// ("SoundOn" and "MusicOn", 1 on, 0 off), read again each time the menu is shown; and the
// privacy-policy link, opened on "OpenPrivacyPolicy" with the address of the global settings.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Platform::UI {
class Toggle;
}

namespace Interface {

class SettingsMenu final : public Platform::Component {
public:
    IRONVALE_COMPONENT(SettingsMenu, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    static void OnSoundToggle(bool on);
    static void OpenPrivacyPolicy();

    Platform::Ref<Platform::UI::Toggle> _soundToggle;
    Platform::Ref<Platform::UI::Toggle> _subscribedTo;
    Platform::Subscription _changed;
};

}  // namespace Interface
