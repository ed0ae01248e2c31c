#pragma once
// Counts defeats and restarts; from showAfterAttempts on, offers to skip the level for a rewarded
// advertisement ("SkipLevel" once it was watched). "StartNextLevel" resets the count and hides it.
// The count belongs to the run, not to the control: a retry reloads the level, and the control
// that comes with it goes on counting.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform::UI {
class Button;
}

namespace Interface {

class SkipLevelButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(SkipLevelButton, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] int32_t AttemptsCounter() const { return attemptsCounter; }

private:
    void CountAttempt();
    void OnClick();

    int32_t showAfterAttempts = 2;
    Platform::Ref<Platform::UI::Button> button;
    int32_t attemptsCounter = 0;
    uint32_t _offer = 0;  // changes whenever the count is reset; a late advertisement of an old offer skips nothing
};

}  // namespace Interface
