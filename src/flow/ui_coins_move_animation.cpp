/*
 * Spawns coins one after another in a routine, each at a randomly shifted start point, and hands
 * each to its own tween, which destroys the coin on arrival. The routine waits only between
 * departures, so flights overlap: with the defaults the tenth coin leaves after about 0.45 seconds
 * and lands at about 1.05.
 */
#include "flow/ui_coins_move_animation.h"

#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

namespace Gameplay::Coins {

void UiCoinsMoveAnimation::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_duration", &UiCoinsMoveAnimation::_duration);
    r.Field("_delayBetweenCoins", &UiCoinsMoveAnimation::_delayBetweenCoins);
    r.Field("_coinsCount", &UiCoinsMoveAnimation::_coinsCount);
    r.Field("_curve", &UiCoinsMoveAnimation::_curve);
    r.Field("_randomPositionRange", &UiCoinsMoveAnimation::_randomPositionRange);
    r.Field("_animationParent", &UiCoinsMoveAnimation::_animationParent);
    r.Field("_startPoint", &UiCoinsMoveAnimation::_startPoint);
    r.Field("_targetPoint", &UiCoinsMoveAnimation::_targetPoint);
    r.Field("_animationPrefab", &UiCoinsMoveAnimation::_animationPrefab);
}

// Each call starts a separate routine, so a second burst does not cut off the first.
void UiCoinsMoveAnimation::StartAnimation() { StartRoutine(Burst()); }

Platform::Routine UiCoinsMoveAnimation::Burst() {
    for (int32_t i = 0; i < _coinsCount; ++i) {
        // Resolved again for every coin, because the objects may go away during the wait; the
        // burst then ends early.
        const Platform::GameObject* prefab = _animationPrefab.Get();
        Platform::Transform* start = _startPoint.Get();
        Platform::Transform* target = _targetPoint.Get();
        if (prefab == nullptr || start == nullptr || target == nullptr) co_return;
        Platform::GameObject& coin = Instantiate(*prefab, _animationParent.Get());
        Platform::Transform& moved = coin.GetTransform();
        moved.SetPositionAndRotation(start->Position(), start->Rotation());
        const Platform::Vector3 range = _randomPositionRange;
        // Each axis is drawn on its own: a range of 20 on x shifts the start by -20 to 20, and 0
        // leaves that axis alone.
        moved.SetPosition(moved.Position() + Platform::Vector3(Platform::Random::Range(-range.x, range.x),
                                                               Platform::Random::Range(-range.y, range.y),
                                                               Platform::Random::Range(-range.z, range.z)));
        // The centre of the target's rectangle, at depth 0 (a plain transform: its origin).
        Platform::Vector3 centre = target->Position();
        if (const auto* rect = target->GetGameObject().GetComponent<Platform::UI::RectTransform>())
            centre = target->TransformPoint(Platform::Vector3(rect->LocalRect().Center(), 0.f));
        // The callback runs long after this iteration, so it holds a reference it can check rather
        // than a pointer to a coin that may be gone.
        Platform::Ref<Platform::GameObject> flying = &coin;
        auto tween = Platform::Tween::Move(moved, centre, _duration);
        if (!_curve.Empty()) tween.SetCurve(_curve);
        tween.OnComplete([flying] {
            if (Platform::GameObject* done = flying.Get()) Destroy(done);
        });
        co_await Platform::WaitSeconds{_delayBetweenCoins};
    }
}

}  // namespace Gameplay::Coins

IRONVALE_REGISTER_COMPONENT(Gameplay::Coins::UiCoinsMoveAnimation)
