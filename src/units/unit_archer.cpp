/*
 * Replaces the direct blow of UnitBase with a pooled arrow. The strike checks that both sides
 * exist, turns to the target, aims, and hands the flight and the damage over to the Bullet.
 */
#include "units/unit_archer.h"

#include "core/unit_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "units/bullet.h"
#include "units/internal/pooled_spawn.h"

namespace Ironvale {

using Platform::Vector3;

// The states are started here and not in the base constructor, where a virtual call would still
// reach UnitBase's own DoAttack.
UnitArcher::UnitArcher(const UnitSettings& settings, int32_t id) : UnitBase(settings, id) { AddStatesAndStart(); }

bool UnitArcher::DoAttack(int32_t targetUnitId) {
    if (Health() <= 0) return false;
    const std::shared_ptr<IUnit> target = FindUnit(targetUnitId);
    if (target == nullptr) return false;
    FaceTarget(*target);

    const UnitSettings* settings = Settings();
    const Platform::Transform* own = Transform();
    const Platform::Transform* other = target->Transform();
    const Platform::GameObject* arrowPrefab = settings != nullptr ? settings->bulletPrefab.Get() : nullptr;
    // A non-null arrowPrefab also proves that settings is non-null, which the use of settings
    // below depends on.
    if (arrowPrefab != nullptr && own != nullptr && other != nullptr) {
        const Vector3 from = own->Position();
        // Aimed between the feet: the arrow flies level at its launch height.
        Vector3 direction = other->Position() - from;
        const float length = Platform::Math::Length(direction);
        // Scaled to length 1: an offset of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). When
        // both stand on one spot there is no direction to scale, so the archer's forward is used.
        direction = length > 1e-6f ? direction / length : own->Forward();
        if (Platform::GameObject* arrow = TakeFromPool(*arrowPrefab, from, own->Rotation(), PooledKind::Arrow)) {
            arrow->GetTransform().SetPosition(from + Vector3(0.f, ArrowLaunchHeight, 0.f));
            if (Bullet* bullet = arrow->GetComponent<Bullet>()) {
                bullet->Init(direction, IsPlayerSide(), settings->bulletSpeed, settings->bulletDamage, Id(),
                             settings->attackVfxPrefab.Get(), weak_from_this());
            } else {
                Platform::Log::Error(Platform::Format("[UNIT] Arrow template |{0}| has no Bullet", arrowPrefab->Name()));
                arrow->SetActive(false);
            }
        }
    }
    PlayAttackSound(Keystack::Systems::Sound::Sound::ArcherShoot);
    return true;
}

}  // namespace Ironvale
