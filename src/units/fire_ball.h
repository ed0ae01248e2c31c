#pragma once
// A mage's fireball from the pool: one jump arc of JumpHeight to the target point, advanced on
// the physics step with a linear pace, then its explosion shows and the caster's blast runs.
// The fireball neither hides itself nor its explosion afterwards (an effect on it does, which
// also returns it to its pool); a reused fireball starts its flight with the explosion off.

#include <functional>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/tween/tween_handle.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class FireBall final : public Platform::Component {
public:
    IRONVALE_COMPONENT(FireBall, Platform::Component)
    static void Reflect(Platform::Reflector& r);  // _explosion, JumpHeight

    FireBall() = default;
    // A copy belongs to a new pooled fireball: fields only, no flight.
    FireBall(const FireBall& other);

    // Flies from where it is to `target` in `jumpTime` seconds; on arrival Explode, then
    // `onExplode`. A new launch replaces a flight still under way (without its blast).
    void Launch(float jumpTime, const Platform::Vector3& target, std::function<void()> onExplode);
    // Shows the explosion.
    void Explode();

    [[nodiscard]] Platform::GameObject* Explosion() const;
    [[nodiscard]] const Platform::Tween::TweenHandle& Flight() const { return _flight; }

    float JumpHeight = 0.f;  // world units above the straight line

private:
    Platform::Ref<Platform::GameObject> _explosion;  // a child, inactive in the template
    Platform::Tween::TweenHandle _flight;
};

}  // namespace Ironvale
