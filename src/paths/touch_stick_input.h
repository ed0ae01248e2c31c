#pragma once
// Publishes the direction of the on-screen touch stick when it changes enough to matter, and a
// zero direction once when the stick is let go. Stick control is not used by the game's levels
// (the round controller switches this object off), but the input stays wired.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/input/touch_stick.h"
#include "platform/math.h"

namespace Ironvale {

class TouchStickInput final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TouchStickInput, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _touchStick

    // Squared change of the stick value below which nothing is published.
    static constexpr float MinDirectionChange2 = 0.002f;

    // The stick's new direction (length up to 1; zero when released).
    static inline thread_local Platform::Event<Platform::Vector2> OnMoveDirectionChanged;

    void SetTouchStick(Platform::Input::TouchStick* stick) { _touchStick = stick; }
    [[nodiscard]] Platform::Vector2 LastMoveDirection() const { return _lastMoveDirection; }

    void Update() override;

private:
    Platform::Ref<Platform::Input::TouchStick> _touchStick;
    Platform::Vector2 _lastMoveDirection{0.f};
    Platform::Vector2 _currMoveDirection{0.f};
    bool _reportedNoStick = false;  // one line, not one a frame
};

}  // namespace Ironvale
