#pragma once
// An arrow from the pool. It flies straight on the engine's frame clock and looks along each
// frame's step with a ray, and back along it when the forward ray saw nothing (an arrow that
// starts inside a body still finds it). Every enemy on the step is hurt, so one arrow can strike
// several lined-up enemies in one frame; its own side and the dead are passed through; level
// geometry (anything carrying a navigation-mesh modifier) stops it. An arrow that hits nothing
// goes back to its pool once it has flown _maxFlightDistance. An arrow belongs to the round it was
// shot in: once its archer is let go of (a new round throws every unit away and re-creates it),
// the arrow goes back to its pool before it can strike anything of the new round.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/physics/physics.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class UnitBase;

class Bullet final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Bullet, Platform::Component)
    static void Reflect(Platform::Reflector& r);  // _speed, _maxFlightDistance

    static constexpr size_t InitialBufferSize = 10;

    Bullet() = default;
    // A copy belongs to a new pooled arrow: fields only, no flight.
    Bullet(const Bullet& other);

    // Sets off along `direction` (normalised here): friendly arrows hurt "Enemy", the others
    // "Friend". `damageVfxPrefab` (a pooled template, may be null) appears where a unit is struck.
    // `owner` is the archer that shot it; without one the arrow flies until it hits or is spent.
    void Init(const Platform::Vector3& direction, bool isFriendly, float bulletSpeed, int32_t bulletDamage,
              int32_t ownerId, const Platform::GameObject* damageVfxPrefab,
              std::weak_ptr<const UnitBase> owner = {});

    [[nodiscard]] const Platform::Vector3& Direction() const { return _direction; }
    [[nodiscard]] float Speed() const { return _speed; }
    [[nodiscard]] int32_t BulletDamage() const { return _damage; }
    [[nodiscard]] int32_t OwnerId() const { return _ownerId; }
    [[nodiscard]] const std::string& EnemyTag() const { return _enemyTag; }
    [[nodiscard]] float FlownDistance() const { return _flown; }
    [[nodiscard]] size_t BufferSize() const { return _rayCastResults.size(); }

protected:
    void Update() override;

private:
    // All hits along one ray into the buffer, growing it while it comes back full.
    int32_t CastAll(const Platform::Vector3& origin, const Platform::Vector3& step, float length);
    void ApplyHit(const Platform::GameObject& struck);
    void Retire();
    // The archer is gone: its round is over.
    [[nodiscard]] bool IsOrphaned() const;

    Platform::Vector3 _direction{0.f, 0.f, 1.f};
    bool _isFriendly = false;
    float _speed = 3.f;                 // world units per second
    float _maxFlightDistance = 60.f;    // world units; a few times across any field
    Platform::LayerMask _collideMask;
    int32_t _damage = 0;
    std::string _enemyTag;
    int32_t _ownerId = 0;
    Platform::Ref<const Platform::GameObject> _damageVfxPrefab;
    std::vector<Platform::Physics::RaycastHit> _rayCastResults;
    float _flown = 0.f;
    bool _flying = false;
    bool _owned = false;
    std::weak_ptr<const UnitBase> _owner;
    uint32_t _poolWarnings = 0;
};

}  // namespace Ironvale
