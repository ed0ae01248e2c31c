#pragma once
// What a unit's state machine is told: the kind of news and its data. Events are handled on the
// caller's stack, so a list of ids may point into the caller's own buffer.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Ironvale {

enum class FsmEventType : int32_t {
    EnemiesInRange = 0,           // ids of living enemies in aggro range, possibly none
    PathAssigned = 1,             // path id
    PathDone = 2,                 // —
    PathBlocked = 3,              // —
    PathBlockRemoved = 4,         // —
    Hit = 5,                      // damage taken
    HitByUnit = 6,                // attacker's unit id
    Dead = 7,                     // —
    MiddleCoreMoveDirection = 8,  // stick direction; nothing posts it
    AllEnemiesIsDead = 9,         // —
};

class FsmEventArgs {
public:
    using Value = std::variant<std::monostate, int32_t, std::span<const int32_t>, Platform::Vector2>;

    explicit FsmEventArgs(FsmEventType id) : _id(id) {}
    FsmEventArgs(FsmEventType id, int32_t data) : _id(id), _data(data) {}
    // The ids must outlive the dispatch (they do: it is synchronous).
    FsmEventArgs(FsmEventType id, std::span<const int32_t> ids) : _id(id), _data(ids) {}
    FsmEventArgs(FsmEventType id, const Platform::Vector2& direction) : _id(id), _data(direction) {}

    [[nodiscard]] FsmEventType Id() const { return _id; }
    [[nodiscard]] const Value& Data() const { return _data; }
    // The number carried, or 0 when the event carries none.
    [[nodiscard]] int32_t IntData() const {
        const int32_t* value = std::get_if<int32_t>(&_data);
        return value != nullptr ? *value : 0;
    }
    // The ids carried; empty when the event carries none.
    [[nodiscard]] std::span<const int32_t> Ids() const {
        const auto* ids = std::get_if<std::span<const int32_t>>(&_data);
        return ids != nullptr ? *ids : std::span<const int32_t>{};
    }

private:
    FsmEventType _id;
    Value _data;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::FsmEventType, EnemiesInRange, PathAssigned, PathDone, PathBlocked, PathBlockRemoved, Hit,
                    HitByUnit, Dead, MiddleCoreMoveDirection, AllEnemiesIsDead)
