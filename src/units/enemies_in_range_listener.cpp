#include "units/enemies_in_range_listener.h"

#include <span>

#include "core/level_core.h"
#include "core/unit_settings.h"
#include "paths/path_follower.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "units/fsm_event_args.h"
#include "units/i_unit.h"
#include "units/unit_fabric.h"

namespace Ironvale {

EnemiesInRangeListener::EnemiesInRangeListener(const EnemiesInRangeListener& other)
    : Component(other), _layerMask(other._layerMask) {}

void EnemiesInRangeListener::Awake() {
    // For the whole life of the body, whatever the unit does: the states decide what matters.
    InvokeRepeating([this] { CheckForEnemies(); }, CheckInterval, CheckInterval);
}

void EnemiesInRangeListener::Init(IUnit* unit) {
    _unit = unit;
    if (unit == nullptr) return;
    _layerMask = Platform::LayerMask::GetMask({"Units"});
    _enemyTag = unit->IsPlayerSide() ? "Enemy" : "Friend";
    if (_overlapResults.size() < InitialBufferSize) _overlapResults.resize(InitialBufferSize);
}

void EnemiesInRangeListener::CheckForEnemies() {
    if (_unit == nullptr) return;
    const LevelCore* core = LevelCore::Instance();
    const UnitSettings* settings = _unit->Settings();
    const Platform::Transform* body = _unit->Transform();
    if (core == nullptr || settings == nullptr || body == nullptr) return;
    if (_overlapResults.empty()) _overlapResults.resize(InitialBufferSize);

    const Platform::Vector3 centre = body->Position();
    int32_t count = 0;
    // A full buffer may have left colliders out: grow it and ask again. It is never shrunk.
    while (true) {
        count = Platform::Physics::Physics::OverlapSphereNonAlloc(centre, settings->aggroDistance,
                                                                  std::span(_overlapResults), _layerMask);
        if (static_cast<size_t>(count) < _overlapResults.size()) break;
        _overlapResults.resize(_overlapResults.size() * 2);
    }

    _enemyIds.clear();
    const UnitFabric& units = core->UnitFabric();
    for (int32_t i = 0; i < count; ++i) {
        const Platform::Physics::Collider* collider = _overlapResults[static_cast<size_t>(i)];
        if (collider == nullptr) continue;
        const Platform::GameObject& object = collider->GetGameObject();
        if (!object.CompareTag(_enemyTag)) continue;
        const PathFollower* follower = PathFollower::FindAbove(&object);
        if (follower == nullptr) continue;
        const Platform::GameObject* owner = &follower->GetGameObject();
        for (const auto& unit : units.AllUnits()) {
            if (unit->Gameobj() != owner) continue;
            if (unit->Health() > 0) _enemyIds.push_back(unit->Id());
            break;
        }
    }
    // Also when empty: that is how the states learn their target is gone.
    _unit->PostFsmEvent(FsmEventArgs(FsmEventType::EnemiesInRange, std::span<const int32_t>(_enemyIds)));
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::EnemiesInRangeListener)
