#include "units/enemies_in_range_listener.h"

#include <span>
#include <string_view>
#include <unordered_map>

#include "core/fsm_event_args.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "paths/path_follower.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace Ironvale {

namespace {

// Which registered unit has a body: every listener asks it for every enemy it finds, ten times a
// second, so the registry's list is indexed once per change of the list instead of walked each
// time. The registry's creation count, size and storage tell when the list changed; a hit is
// checked against the unit itself, and anything unsure falls back to walking the list in order.
class BodyIndex {
public:
    const IUnit* Find(const UnitFabric& units, const Platform::GameObject* body) {
        const auto& all = units.AllUnits();
        if (&units != _units || units.UidCounter() != _uidCounter || all.size() != _size || all.data() != _data)
            Rebuild(units);
        if (auto it = _byBody.find(body); it != _byBody.end() && it->second < all.size()) {
            const IUnit* unit = all[it->second].get();
            if (unit->Gameobj() == body) return unit;
        }
        for (const auto& unit : all)
            if (unit->Gameobj() == body) return unit.get();
        return nullptr;
    }

private:
    void Rebuild(const UnitFabric& units) {
        const auto& all = units.AllUnits();
        _units = &units;
        _uidCounter = units.UidCounter();
        _size = all.size();
        _data = all.data();
        _byBody.clear();
        // The first unit of a body wins, as a walk in order would find it.
        for (size_t i = 0; i < all.size(); ++i) _byBody.emplace(all[i]->Gameobj(), i);
    }

    const UnitFabric* _units = nullptr;
    int32_t _uidCounter = -1;
    size_t _size = 0;
    const std::shared_ptr<IUnit>* _data = nullptr;
    std::unordered_map<const Platform::GameObject*, size_t> _byBody;
};

BodyIndex& Bodies() {
    thread_local BodyIndex index;
    return index;
}

[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Bodies() = {}; });

}  // namespace

EnemiesInRangeListener::EnemiesInRangeListener(const EnemiesInRangeListener& other)
    : Component(other), _layerMask(other._layerMask) {}

void EnemiesInRangeListener::Awake() {
    // For the whole life of the body, whatever the unit does: the states decide what matters.
    InvokeRepeating([this] { CheckForEnemies(); }, CheckInterval, CheckInterval);
}

void EnemiesInRangeListener::Init(const std::shared_ptr<IUnit>& unit) {
    _unit = unit;
    if (unit == nullptr) return;
    _layerMask = Platform::LayerMask::GetMask({"Units"});
    _enemyTag = unit->IsPlayerSide() ? "Enemy" : "Friend";
    if (_overlapResults.size() < InitialBufferSize) _overlapResults.resize(InitialBufferSize);
}

void EnemiesInRangeListener::CheckForEnemies() {
    const std::shared_ptr<IUnit> self = _unit.lock();
    if (self == nullptr) return;
    const LevelCore* core = LevelCore::Instance();
    const UnitSettings* settings = self->Settings();
    const Platform::Transform* body = self->Transform();
    if (core == nullptr || settings == nullptr || body == nullptr) return;
    if (_overlapResults.empty()) _overlapResults.resize(InitialBufferSize);

    const Platform::Vector3 centre = body->Position();
    int32_t count = 0;
    // Only the other side's colliders are shape-tested: in a crowded fight half of what stands
    // round a unit is its own side. Asked by tag, every check of the same frame reads one grid
    // of that side's colliders.
    // A full buffer may have left colliders out: grow it and ask again. It is never shrunk.
    while (true) {
        count = Platform::Physics::Physics::OverlapSphereNonAlloc(
            centre, settings->aggroDistance, std::span(_overlapResults), _layerMask,
            Platform::Physics::QueryTriggerInteraction::UseGlobal, std::string_view(_enemyTag));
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
        const IUnit* unit = Bodies().Find(units, &follower->GetGameObject());
        if (unit != nullptr && unit->Health() > 0) _enemyIds.push_back(unit->Id());
    }
    // Also when empty: that is how the states learn their target is gone.
    self->PostFsmEvent(FsmEventArgs(FsmEventType::EnemiesInRange, std::span<const int32_t>(_enemyIds)));
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::EnemiesInRangeListener)
