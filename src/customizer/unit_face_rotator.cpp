/*
 * Finds the nearest unit of the opposing side and starts a timed turn toward it. The search runs
 * in a routine, so the call returns at once and the turn begins later.
 */
#include "customizer/unit_face_rotator.h"

#include <limits>

#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/tween/tweens.h"

namespace Ironvale {

void UnitFaceRotator::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_startRotationDuration", &UnitFaceRotator::_startRotationDuration);
}

void UnitFaceRotator::LookAtEnemy(bool isPlayerSide) { StartRoutine(TurnLater(isPlayerSide)); }

Platform::Routine UnitFaceRotator::TurnLater(bool isPlayerSide) {
    // Two end-of-frames: by then every unit of the replay stands where it starts.
    co_await Platform::EndOfFrame{};
    co_await Platform::EndOfFrame{};
    // Looked up after the waits, since the level may have gone in the meantime.
    const LevelCore* core = LevelCore::Instance();
    if (core == nullptr) co_return;
    const Platform::Vector3 self = GetTransform().Position();
    const Platform::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](const std::shared_ptr<IUnit>& unit) {
        const Platform::Transform* t = unit != nullptr ? unit->Transform() : nullptr;
        if (t == nullptr) return;
        const Platform::Vector3 d = t->Position() - self;
        // The squared distance orders units just as the real one does, without a root: an offset
        // of (3, 0, 4) gives 25 and loses to (0, 0, 2) with 4.
        const float distance = Platform::Math::Dot(d, d);
        // Strictly closer: the first listed keeps a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    };
    if (isPlayerSide) {
        for (const auto& unit : core->UnitFabric().GetEnemies()) consider(unit);
    } else {
        for (const auto& unit : core->UnitFabric().GetAllies()) consider(unit);
    }
    if (best == nullptr) co_return;
    // The turn aims at the position read now and does not follow the opponent if it moves.
    _turn = Platform::Tween::LookAt(GetTransform(), best->Position(), _startRotationDuration);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitFaceRotator)
