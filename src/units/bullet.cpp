/*
 * Flies a pooled arrow: Init arms it, and each Update casts a ray over that frame's step, applies
 * the hits, moves the transform and adds up the distance. A flight ends in Retire, which clears
 * the flight state and deactivates the object, so Init has to run again before the next shot. The
 * ray buffer outlives a flight, while direction, speed, damage, owner and enemy tag are set anew
 * by Init.
 */
#include "units/bullet.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/collider.h"
#include "units/internal/pooled_spawn.h"
#include "units/unit_base.h"

namespace Ironvale {

using Platform::Vector3;

void Bullet::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_speed", &Bullet::_speed);
    r.Field("_maxFlightDistance", &Bullet::_maxFlightDistance);
}

Bullet::Bullet(const Bullet& other)
    : Component(other), _speed(other._speed), _maxFlightDistance(other._maxFlightDistance) {}

void Bullet::Init(const Vector3& direction, bool isFriendly, float bulletSpeed, int32_t bulletDamage,
                  int32_t ownerId, const Platform::GameObject* damageVfxPrefab, std::weak_ptr<const UnitBase> owner) {
    const float length = Platform::Math::Length(direction);
    // Update multiplies this by speed and time, so it must have unit length. A near-zero direction
    // cannot be normalised, and the arrow's own forward stands in for it.
    _direction = length > 1e-6f ? direction / length : GetTransform().Forward();
    _isFriendly = isFriendly;
    _speed = bulletSpeed;
    _damage = bulletDamage;
    _ownerId = ownerId;
    _damageVfxPrefab = damageVfxPrefab;
    _collideMask = Platform::LayerMask::GetMask({"Units", "Ground", "Obstacle"});
    _enemyTag = isFriendly ? "Enemy" : "Friend";
    // Kept across reuses of the pooled arrow: it only ever grows.
    if (_rayCastResults.size() < InitialBufferSize) _rayCastResults.resize(InitialBufferSize);
    _flown = 0.f;
    _flying = true;
    // Kept apart from the weak pointer, because an expired owner and one that was never given look
    // the same there.
    _owned = !owner.expired();
    _owner = std::move(owner);
    GetTransform().SetRotation(Platform::Math::LookRotation(_direction, Platform::Math::Up));
}

int32_t Bullet::CastAll(const Vector3& origin, const Vector3& step, float length) {
    for (;;) {
        const int32_t count =
            Platform::Physics::Physics::RaycastNonAlloc(origin, step, _rayCastResults, length, _collideMask);
        // A full buffer may hide further hits: 10 hits in 10 slots double it to 20 and the ray is
        // cast again. The buffer must not be empty here, since doubling zero would loop for ever;
        // Init sees to that.
        if (static_cast<size_t>(count) < _rayCastResults.size()) return count;
        _rayCastResults.resize(_rayCastResults.size() * 2);
    }
}

bool Bullet::IsOrphaned() const {
    if (!_owned) return false;
    const std::shared_ptr<const UnitBase> owner = _owner.lock();
    return owner == nullptr || owner->IsDestroyed();
}

void Bullet::Update() {
    if (!_flying) return;
    // Its archer was let go of: a new round has started, and nothing of the old one may act in it.
    if (IsOrphaned()) {
        Retire();
        return;
    }
    const Vector3 step = _direction * _speed * Platform::Time::DeltaTime();
    const float length = Platform::Math::Length(step);
    // Written as a negation so that a NaN length returns here as well.
    if (!(length > 0.f)) return;  // paused, or no speed

    Platform::Transform& transform = GetTransform();
    const Vector3 position = transform.Position();
    int32_t count = CastAll(position, step, length);
    if (count == 0) count = CastAll(position + step, -step, length);

    // Every hit of the step counts, also after the arrow is spent on an earlier one.
    for (int32_t i = 0; i < count; ++i) {
        const Platform::Physics::Collider* collider = _rayCastResults[static_cast<size_t>(i)].Collider;
        if (collider == nullptr) continue;
        const Platform::GameObject& struck = collider->GetGameObject();
        if (struck.CompareTag(_enemyTag)) {
            ApplyHit(struck);
        } else if (struck.GetComponent<Platform::Navigation::NavMeshModifier>() != nullptr) {
            Retire();
        }
    }

    transform.SetPosition(position + step);
    _flown += length;
    // At speed 30 and frames of 0.02 s each step adds 0.6, so a limit of 60 is reached after about
    // 100 steps. The _flying test skips an arrow that a hit has already retired.
    if (_flying && _flown >= _maxFlightDistance) Retire();
}

void Bullet::ApplyHit(const Platform::GameObject& struck) {
    if (const std::shared_ptr<IUnit> unit = UnitBase::FindUnitOf(&struck)) {
        unit->TakeDamage(_damage, _ownerId);
        const Platform::GameObject* effect = _damageVfxPrefab.Get();
        const Platform::Transform* body = unit->Transform();
        if (effect != nullptr && body != nullptr) {
            // The effect stands at the unit's x and z but keeps the height stored in its template.
            const Vector3 at(body->Position().x, effect->GetTransform().Position().y, body->Position().z);
            (void)TakeFromPool(*effect, at, Platform::Math::Identity(), PooledKind::ArrowHitEffect, _poolWarnings);
        }
    }
    // Outside the branch, so an enemy-tagged collider that leads to no unit still uses up the
    // arrow.
    Retire();
}

void Bullet::Retire() {
    _flying = false;
    _owned = false;
    _owner.reset();
    // Switched off, the arrow is free in its pool again.
    GetGameObject().SetActive(false);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::Bullet)
