#pragma once
// Content's way to make a button send a game event ("RestartLevel", "SpeedUpPlayback",
// "OpenSettingsMenu", "OpenPrivacyPolicy", "ExitToMainMenu", …): on the button's object, it
// sends `eventName` on every click.

#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

class Button;

class GameEventButton final : public Component {
public:
    IRONVALE_COMPONENT(GameEventButton, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] const std::string& EventName() const { return eventName; }
    void SetEventName(std::string name) { eventName = std::move(name); }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClicked();

    std::string eventName;
    Detail::Transient<Ref<Button>> _button;
    Detail::Transient<Subscription> _subscription;
};

}  // namespace Platform::UI
