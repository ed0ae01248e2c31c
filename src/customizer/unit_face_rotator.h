#pragma once
// Turns a unit, when it starts, to face the closest unit of the other side.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math.h"
#include "platform/tween/tween_handle.h"

namespace Ironvale {

class UnitFaceRotator final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitFaceRotator, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // After two end-of-frames, a look-at turn toward the nearest opponent (first listed on ties).
    void LookAtEnemy(bool isPlayerSide);

    float _startRotationDuration = 0.2f;  // seconds

    [[nodiscard]] const Platform::Tween::TweenHandle& Turn() const { return _turn; }

private:
    Platform::Routine TurnLater(bool isPlayerSide);

    Platform::Tween::TweenHandle _turn;
};

}  // namespace Ironvale
