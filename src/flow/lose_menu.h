#pragma once
// The defeat screen: shows _loseMenu on "LevelDefeat"; hides it when the player retries, skips or
// goes on.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform::UI {
class UIView;
}

namespace Interface {

class LoseMenu final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LoseMenu, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::UI::UIView> _loseMenu;
};

}  // namespace Interface
