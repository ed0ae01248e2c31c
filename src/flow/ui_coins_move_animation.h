#pragma once
// A burst of coin sprites flying from one point of the screen to another (the reward flying into
// the counter). Only moves sprites: the balance is the wallet's.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math.h"
#include "platform/tween/curve.h"

namespace Platform {
class GameObject;
class Transform;
}  // namespace Platform

namespace Gameplay::Coins {

class UiCoinsMoveAnimation final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UiCoinsMoveAnimation, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    // One burst: _coinsCount clones of _animationPrefab, _delayBetweenCoins game seconds apart.
    void StartAnimation();

private:
    Platform::Routine Burst();

    float _duration = 0.6f;           // seconds each coin flies
    float _delayBetweenCoins = 0.05f;  // game seconds between two coins leaving
    int32_t _coinsCount = 10;
    Platform::Tween::Curve _curve;     // easing of each flight; empty: the default ease
    Platform::Vector3 _randomPositionRange{0.f};  // half-width of the random start offset, per axis
    Platform::Ref<Platform::Transform> _animationParent;
    Platform::Ref<Platform::Transform> _startPoint;
    Platform::Ref<Platform::Transform> _targetPoint;
    Platform::Ref<Platform::GameObject> _animationPrefab;  // template of one coin sprite
};

}  // namespace Gameplay::Coins
