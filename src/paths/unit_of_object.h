#pragma once
// Which unit a scene object belongs to, for whoever is struck or touched by one (projectiles,
// switchables): the body carries the unit's path follower, so the nearest follower at or above the
// object names the body, and the round's unit registry names the unit.

#include <memory>

namespace Platform {
class GameObject;
}

namespace Ironvale {

class IUnit;

// Null without a running level, for a null object, or when no registered unit owns it.
[[nodiscard]] std::shared_ptr<IUnit> UnitOfObject(const Platform::GameObject* object);

}  // namespace Ironvale
