/*
 * Polls the stick on each update and raises a static event when its value has moved far enough
 * from the last published one, or has come back to exactly zero. The comparison base moves only on
 * publishing, so slow drift adds up until it crosses the threshold.
 */
#include "paths/touch_stick_input.h"

#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Ironvale {

namespace {
[[maybe_unused]] const bool kDropsWithEngine =
    Platform::ResetWithEngine([] { TouchStickInput::OnMoveDirectionChanged.Clear(); });
}  // namespace

void TouchStickInput::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_touchStick", &TouchStickInput::_touchStick);
}

void TouchStickInput::Update() {
    Platform::Input::TouchStick* stick = _touchStick.Get();
    if (stick == nullptr) {
        if (!_reportedNoStick)
            Platform::Log::Error(Platform::Format("[TOUCH STICK] |{0}| has no touch stick to read", GetGameObject().Path()));
        _reportedNoStick = true;
        return;
    }
    _currMoveDirection = stick->Value();
    const Platform::Vector2 change = _currMoveDirection - _lastMoveDirection;
    const bool moved = Platform::Math::LengthSquared(change) > MinDirectionChange2;
    // Wobbles publish nothing, but letting go always publishes the zero once.
    const bool released = _currMoveDirection == Platform::Vector2(0.f) && _lastMoveDirection != Platform::Vector2(0.f);
    if (!moved && !released) return;
    // Stored before the event goes out, so a listener that asks LastMoveDirection already gets the
    // new value.
    _lastMoveDirection = _currMoveDirection;
    OnMoveDirectionChanged.Invoke(_currMoveDirection);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::TouchStickInput)
