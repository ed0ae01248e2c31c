/*
 * Turns unit settings into live units and keeps them in one list that the lookups, counts and
 * round checks read. CreateUnit builds through Construct, places the body, assigns the path,
 * registers the unit and only then raises onUnitCreated. When the round status becomes Running,
 * every listed unit is destroyed and the list emptied, which happens only if Init has subscribed
 * beforehand. The builders are not members: they sit in per-kind slots and an override, shared by
 * all registries.
 */
#include "core/unit_fabric.h"

#include <algorithm>
#include <array>

#include "core/level_core.h"
#include "core/unit_settings.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Ironvale {

namespace {
UnitFabric::UnitConstructor& ConstructorOverride() {
    // One per thread: an override set on one thread does not affect units built on another.
    thread_local UnitFabric::UnitConstructor constructor;
    return constructor;
}

// One slot per unit kind, filled at start-up by the module that defines the kinds.
std::array<UnitFabric::UnitConstructor, 3>& Kinds() {
    // Created on first use, so a static initializer in another source file can register a kind
    // whatever the initialization order.
    static std::array<UnitFabric::UnitConstructor, 3> kinds;
    return kinds;
}

// The slot of a kind the game knows; null for any other value.
UnitFabric::UnitConstructor* KindSlot(UnitType type) {
    switch (type) {
        case UnitType::Archer: return &Kinds()[0];
        case UnitType::Melee: return &Kinds()[1];
        case UnitType::Mage: return &Kinds()[2];
    }
    return nullptr;
}
// A test's own unit kinds last as long as its engine.
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { ConstructorOverride() = {}; });
}  // namespace

void UnitFabric::SetUnitConstructor(UnitConstructor constructor) { ConstructorOverride() = std::move(constructor); }

void UnitFabric::RegisterKind(UnitType type, UnitConstructor constructor) {
    if (UnitConstructor* slot = KindSlot(type)) *slot = std::move(constructor);
}

std::shared_ptr<IUnit> UnitFabric::Construct(const UnitSettings& settings, int32_t id) {
    // Tests and tools may bring their own kinds; the game builds its three.
    const UnitConstructor* kind = KindSlot(settings.type);
    // Checked before the override, so an unknown type gives null even when a test has set its own
    // constructor.
    if (kind == nullptr) return nullptr;
    const UnitConstructor& constructor = ConstructorOverride();
    // The override wins over the registered kind; with neither, the result is null and CreateUnit
    // warns.
    std::shared_ptr<IUnit> unit = constructor ? constructor(settings, id) : (*kind ? (*kind)(settings, id) : nullptr);
    if (unit) unit->BindBody();
    return unit;
}

void UnitFabric::Init() { _core.onRoundStatusChanged.Subscribe(this, &UnitFabric::OnRoundStatusChanged); }

std::shared_ptr<IUnit> UnitFabric::CreateUnit(const UnitSettings& settings, int32_t id, Platform::Transform* parent,
                                              int32_t pathId) {
    std::shared_ptr<IUnit> unit = Construct(settings, id);
    if (!unit) {
        Platform::Log::Warning("[UNIT FABRIC] unit == null");
        return nullptr;
    }
    // Stand exactly on the spawn point.
    if (Platform::Transform* body = unit->Transform()) {
        body->SetParent(parent, false);
        body->SetLocalPosition(Platform::Vector3(0.f));
        body->SetLocalRotation(Platform::Math::Identity());
    }
    unit->AssignPath(pathId);
    // Not reset when a round clears the list: three units, replayed once, leave it at 6, so the
    // next new id is 7.
    ++_uidCounter;
    // Listed before the event, so a handler can already find the unit by its id.
    _createdUnits.push_back(unit);
    onUnitCreated.Invoke(*unit);
    return unit;
}

std::shared_ptr<IUnit> UnitFabric::GetUnitById(int32_t id) const {
    for (const auto& unit : _createdUnits)
        if (unit->Id() == id) return unit;
    return nullptr;
}

std::shared_ptr<IUnit> UnitFabric::GetUnitBySceneObject(const Platform::GameObject* go) const {
    if (go == nullptr) return nullptr;
    const Platform::GameObject* parent = go->Parent();
    for (const auto& unit : _createdUnits) {
        const Platform::GameObject* body = unit->Gameobj();
        if (body == nullptr) continue;
        if (body == go || (parent != nullptr && body == parent)) return unit;
    }
    return nullptr;
}

int32_t UnitFabric::UnitsCount(bool friends) const {
    return static_cast<int32_t>(std::ranges::count_if(
        _createdUnits, [friends](const std::shared_ptr<IUnit>& u) { return u->IsPlayerSide() == friends; }));
}

bool UnitFabric::IsAllUnitsReadyToFinishRound() const {
    return std::ranges::all_of(_createdUnits, [](const std::shared_ptr<IUnit>& u) { return u->IsReadyToFinishRound(); });
}

bool UnitFabric::IsAllUnitsAreDead(bool enemies) const {
    return std::ranges::all_of(_createdUnits, [enemies](const std::shared_ptr<IUnit>& u) {
        // The other side passes at once: with `enemies` true, a player unit skips the health test,
        // while an enemy needs health of 0 or less.
        return u->IsPlayerSide() == enemies || u->Health() <= 0;
    });
}

void UnitFabric::OnRoundStatusChanged(RoundStatus status) {
    if (status != RoundStatus::Running) return;
    // By index and through a local handle: a unit's DestroyUnit may reach back into the registry.
    for (size_t i = 0; i < _createdUnits.size(); ++i) {
        // The size is read again on each pass, so a unit appended during the loop is destroyed
        // too.
        std::shared_ptr<IUnit> unit = _createdUnits[i];
        unit->DestroyUnit();
    }
    _createdUnits.clear();
}

}  // namespace Ironvale
