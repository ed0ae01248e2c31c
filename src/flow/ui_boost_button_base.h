#pragma once
// What the two booster buttons of the unit selection share: shown at unit selection in levels
// whose settings allow boosters (boosterButton), hidden once a round runs; a tap asks for a
// rewarded advertisement ("grow_up_button") and a watched one buys the boost for the rest of the
// level: it acts boostDelay game seconds later, and again at the end of the frame of every later
// unit selection of the level, while the button stays hidden; a retry, which reloads the level,
// keeps it bought. "StartNextLevel" offers it again.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Platform {
class GameObject;
}
namespace Platform::UI {
class Button;
}

namespace Interface {

class UiBoostButtonBase : public Platform::Component {
public:
    IRONVALE_COMPONENT(UiBoostButtonBase, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    [[nodiscard]] bool Used() const { return used; }

protected:
    // The boost itself; `bought` is true right after the advertisement, false at a later unit
    // selection.
    virtual void Boost(bool bought) = 0;
    // At unit selection of a level that allows boosters: false keeps the button hidden.
    virtual bool CanOffer() { return true; }

    [[nodiscard]] const Platform::GameObject* Vfx() const;

private:
    void OnUnitSelection();
    void OnButtonClick();
    void SetShown(bool shown);
    Platform::Routine BoostLater(float seconds);
    Platform::Routine BoostAtEndOfFrame();

    float boostDelay = 0.5f;
    Platform::Ref<Platform::UI::Button> button;
    Platform::Ref<Platform::GameObject> vfxPfefab;  // template, optional
    bool used = false;
    bool _started = false;
    bool _lookAgainAtStart = false;  // a unit selection before Start found nothing to offer
    uint32_t _level = 0;  // changes at "StartNextLevel"; an advertisement of an earlier level buys nothing
};

}  // namespace Interface
