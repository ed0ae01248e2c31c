#include "units/fire_ball.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"

namespace Ironvale {

void FireBall::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_explosion", &FireBall::_explosion);
    r.Field("JumpHeight", &FireBall::JumpHeight);
}

FireBall::FireBall(const FireBall& other)
    : Component(other), JumpHeight(other.JumpHeight), _explosion(other._explosion) {}

Platform::GameObject* FireBall::Explosion() const { return _explosion.Get(); }

void FireBall::Launch(float jumpTime, const Platform::Vector3& target, std::function<void()> onExplode) {
    // Last flight's explosion may still be showing on a fireball the pool handed out again.
    if (Platform::GameObject* explosion = _explosion.Get()) explosion->SetActive(false);
    _flight.Kill();
    _flight = Platform::Tween::Jump(GetTransform(), target, JumpHeight, 1, jumpTime);
    // Tied to this component as well as to its transform: the callback reaches back into it.
    _flight.SetUpdate(Platform::Tween::UpdateMode::Fixed)
        .SetEase(Platform::Tween::Ease::Linear)
        .SetLink(*this)
        .OnComplete([this, onExplode = std::move(onExplode)] {
            Explode();
            if (onExplode) onExplode();
        });
}

void FireBall::Explode() {
    if (Platform::GameObject* explosion = _explosion.Get()) explosion->SetActive(true);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::FireBall)
