#pragma once
// The unit registry: builds units from their settings, keeps the units of the level in creation
// order, and answers every question about them. Units are rebuilt every round: when a round starts
// running the registry destroys them all, and the command replay creates them again under the
// same ids. Owned by the round controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/i_unit.h"
#include "core/round_status.h"
#include "platform/core/event.h"

namespace Platform {
class GameObject;
class Transform;
}  // namespace Platform

namespace Ironvale {

class LevelCore;
class UnitSettings;
enum class UnitType : int32_t;

class UnitFabric {
public:
    // Builds the unit object of one kind (its body, bar and ring included); null when it cannot.
    using UnitConstructor = std::function<std::shared_ptr<IUnit>(const UnitSettings& settings, int32_t id)>;

    explicit UnitFabric(LevelCore& core) : _core(core) {}
    UnitFabric(const UnitFabric&) = delete;
    UnitFabric& operator=(const UnitFabric&) = delete;

    // Subscribes to the controller's phase callback (before the command recorder does).
    void Init();

    // Builds a unit of `settings` with `id`, stands it on `parent`, gives it its path and registers
    // it. Null (with a warning) when the settings name no unit kind. Called by creation commands.
    std::shared_ptr<IUnit> CreateUnit(const UnitSettings& settings, int32_t id, Platform::Transform* parent,
                                      int32_t pathId);

    // Units created in this level so far, re-creations included; new ids are UidCounter() + 1.
    [[nodiscard]] int32_t UidCounter() const { return _uidCounter; }

    // Raised for every unit built and registered, once it stands on its parent with its path.
    Platform::Event<IUnit&> onUnitCreated;

    [[nodiscard]] std::shared_ptr<IUnit> GetUnitById(int32_t id) const;
    // The unit whose body is `go` or `go`'s direct parent (a collider on the body or one level below).
    [[nodiscard]] std::shared_ptr<IUnit> GetUnitBySceneObject(const Platform::GameObject* go) const;

    // The units of a list that pass a test, walked lazily (our own, not a library view: the
    // browser build's C++ library has none that fits).
    class UnitsWhere {
    public:
        using Test = bool (*)(const IUnit&);
        class Iterator {
        public:
            Iterator(const std::vector<std::shared_ptr<IUnit>>& units, size_t at, Test test)
                : _units(&units), _at(at), _test(test) {
                Skip();
            }
            const std::shared_ptr<IUnit>& operator*() const { return (*_units)[_at]; }
            Iterator& operator++() {
                ++_at;
                Skip();
                return *this;
            }
            bool operator==(const Iterator& other) const { return _at == other._at; }

        private:
            void Skip() {
                while (_at < _units->size() && !_test(*(*_units)[_at])) ++_at;
            }
            const std::vector<std::shared_ptr<IUnit>>* _units;
            size_t _at;
            Test _test;
        };
        UnitsWhere(const std::vector<std::shared_ptr<IUnit>>& units, Test test) : _units(units), _test(test) {}
        [[nodiscard]] Iterator begin() const { return {_units, 0, _test}; }
        [[nodiscard]] Iterator end() const { return {_units, _units.size(), _test}; }

    private:
        const std::vector<std::shared_ptr<IUnit>>& _units;
        Test _test;
    };

    // Lazy views over the live list: copy them before keeping them past the frame.
    [[nodiscard]] UnitsWhere GetAllAliveUnits() const {
        return {_createdUnits, [](const IUnit& u) { return u.Health() > 0; }};
    }
    // Dead units are included in both sides.
    [[nodiscard]] UnitsWhere GetAllies() const {
        return {_createdUnits, [](const IUnit& u) { return u.IsPlayerSide(); }};
    }
    [[nodiscard]] UnitsWhere GetEnemies() const {
        return {_createdUnits, [](const IUnit& u) { return !u.IsPlayerSide(); }};
    }
    [[nodiscard]] const std::vector<std::shared_ptr<IUnit>>& AllUnits() const { return _createdUnits; }

    [[nodiscard]] int32_t UnitsCount(bool friends) const;
    // True for an empty list.
    [[nodiscard]] bool IsAllUnitsReadyToFinishRound() const;
    // Every unit of the side (enemies when `enemies`) has no health; true when the side has no units.
    [[nodiscard]] bool IsAllUnitsAreDead(bool enemies) const;

    // Replaces how units of the three kinds are built (tests and tools bring their own kinds);
    // an empty function restores the game's own.
    static void SetUnitConstructor(UnitConstructor constructor);

    // How the game builds units of `type`. The unit kinds stand above the round core and hand
    // theirs in from a static initializer (units/unit_kinds.cpp); a kind nobody registered builds
    // nothing.
    static void RegisterKind(UnitType type, UnitConstructor constructor);

private:
    void OnRoundStatusChanged(RoundStatus status);
    [[nodiscard]] static std::shared_ptr<IUnit> Construct(const UnitSettings& settings, int32_t id);

    LevelCore& _core;
    int32_t _uidCounter = 0;
    std::vector<std::shared_ptr<IUnit>> _createdUnits;
};

}  // namespace Ironvale
