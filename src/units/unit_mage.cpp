/*
 * Splits one strike into a launch and a later area hit. DoAttack stores the target's position in
 * currentTargetPoint, takes the cast effect and the ball from the pools, and gives the ball a
 * callback. That callback reaches Blast, which finds colliders around the stored point, turns them
 * into living units of the other side and then damages them.
 */
#include "units/unit_mage.h"

#include <algorithm>

#include "core/unit_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "units/fire_ball.h"
#include "units/internal/pooled_spawn.h"

namespace Ironvale {

using Platform::Vector3;

// The tag to hunt is the opposite side's: "Enemy" for a mage with IsPlayerSide set, "Friend"
// otherwise.
UnitMage::UnitMage(const UnitSettings& settings, int32_t id)
    : UnitArcher(settings, id),
      _layerMask(Platform::LayerMask::GetMask({"Units"})),
      _enemyTag(settings.IsPlayerSide ? "Enemy" : "Friend") {}

bool UnitMage::DoAttack(int32_t targetUnitId) {
    if (Health() <= 0) return false;
    const std::shared_ptr<IUnit> target = FindUnit(targetUnitId);
    if (target == nullptr) return false;
    FaceTarget(*target);

    const Platform::Transform* own = Transform();
    // A target without a body leaves the point of the previous strike in place.
    if (const Platform::Transform* other = target->Transform()) currentTargetPoint = other->Position();
    const UnitSettings* settings = Settings();
    if (settings == nullptr || own == nullptr) return true;

    if (const Platform::GameObject* cast = settings->attackActionVfxPrefab.Get()) {
        // The effect follows the mage in x and z but keeps the height stored in its template.
        const Vector3 at(own->Position().x, cast->GetTransform().Position().y, own->Position().z);
        if (Platform::GameObject* copy = TakeFromPool(*cast, at, Platform::Math::Identity(), PooledKind::ActionEffect))
            copy->GetTransform().SetLocalScale(own->LocalScale());
    }
    if (const Platform::GameObject* ballPrefab = settings->attackVfxPrefab.Get()) {
        // At a height scale of 1.5 the ball starts 4 * 1.5 = 6 units above the mage's position.
        const Vector3 at = own->Position() + FireballSpawnOffset * own->LocalScale().y;
        Platform::GameObject* ball = TakeFromPool(*ballPrefab, at, Platform::Math::Identity(), PooledKind::FireBall);
        if (ball != nullptr) {
            if (FireBall* fireBall = ball->GetComponent<FireBall>()) {
                // The flight may outlast this unit object (a new round): then there is no blast.
                std::weak_ptr<UnitBase> self = weak_from_this();
                fireBall->Launch(settings->damageVfxDelay, currentTargetPoint, [self] {
                    if (const std::shared_ptr<UnitBase> mage = self.lock()) static_cast<UnitMage&>(*mage).Blast();
                });
            } else {
                Platform::Log::Error(
                    Platform::Format("[UNIT] Fireball template |{0}| has no FireBall", ballPrefab->Name()));
                // Nothing would ever move this copy, so it is switched off instead of hanging at
                // the spawn point.
                ball->SetActive(false);
            }
        }
    }
    return true;
}

void UnitMage::Blast() {
    if (IsDestroyed()) return;
    PlayAttackSound(Keystack::Systems::Sound::Sound::MageHit);
    const UnitSettings* settings = Settings();
    // A negative aoeRadius counts as 0.
    const float radius = settings != nullptr ? static_cast<float>(std::max(0, settings->aoeRadius)) : 0.f;

    if (_overlapResults.empty()) _overlapResults.resize(InitialBufferSize);
    int32_t count = 0;
    for (;;) {
        count = Platform::Physics::Physics::OverlapSphereNonAlloc(currentTargetPoint, radius, _overlapResults,
                                                                  _layerMask);
        // A full buffer may mean that hits were cut off, so it doubles and the query runs again:
        // 10 hits in 10 slots lead to a second query with 20. The larger buffer is kept for later
        // blasts.
        if (static_cast<size_t>(count) < _overlapResults.size()) break;
        _overlapResults.resize(_overlapResults.size() * 2);
    }

    // Gathered first: a hit moves the dead to another layer and may reach back into the pools.
    _victims.clear();
    for (int32_t i = 0; i < count; ++i) {
        const Platform::Physics::Collider* collider = _overlapResults[static_cast<size_t>(i)];
        if (collider == nullptr) continue;
        const Platform::GameObject& object = collider->GetGameObject();
        if (!object.CompareTag(_enemyTag)) continue;
        std::shared_ptr<IUnit> unit = FindUnitOf(&object);
        if (unit == nullptr || unit->Health() <= 0) continue;
        // A unit with two tagged colliders is still one victim.
        if (std::find(_victims.begin(), _victims.end(), unit) != _victims.end()) continue;
        _victims.push_back(std::move(unit));
    }
    // Read once, so each victim takes the same amount whatever the earlier hits set off.
    const int32_t damage = Damage();
    for (const auto& victim : _victims) victim->TakeDamage(damage, Id());
    // Lets go of the shared pointers, so the list does not keep units alive until the next blast.
    _victims.clear();
}

}  // namespace Ironvale
