#pragma once
// A unit as every other part of the game sees it: one fighter of the player's side or the enemy's.
// Units are plain objects owned by the unit registry and shared as std::shared_ptr; callers that
// act on a unit keep their shared_ptr for the length of the call, since a call may start a round
// that makes the registry let go of every unit.

#include <cstdint>

#include "platform/math.h"

namespace Platform {
class GameObject;
class Transform;
}  // namespace Platform

namespace Ironvale {

class UnitSettings;
class UnitVisualization;
class FsmEventArgs;

class IUnit {
public:
    virtual ~IUnit() = default;

    [[nodiscard]] virtual int32_t Id() const = 0;
    [[nodiscard]] virtual bool IsPlayerSide() const = 0;
    // The answer of the unit's current state.
    [[nodiscard]] virtual bool IsReadyToFinishRound() const = 0;
    // 0 means dead.
    [[nodiscard]] virtual int32_t Health() const = 0;
    [[nodiscard]] virtual int32_t MaxHealth() const = 0;
    // Damage of one melee blow or one fireball hit.
    [[nodiscard]] virtual int32_t Damage() const = 0;
    // The drawn path the unit follows; 0 = none.
    [[nodiscard]] virtual int32_t PathID() const = 0;
    // For stick control; nothing writes it yet.
    [[nodiscard]] virtual Platform::Vector2 MovingDirection() const = 0;
    virtual void SetMovingDirection(const Platform::Vector2& direction) = 0;
    // The enemy the unit goes for; 0 = none.
    [[nodiscard]] virtual int32_t TargetId() const = 0;
    virtual void SetTargetId(int32_t targetId) = 0;
    // Uniform scale of the body.
    [[nodiscard]] virtual float SizeModifier() const = 0;
    // Null only once the settings asset itself is gone.
    [[nodiscard]] virtual const ::Ironvale::UnitSettings* Settings() const = 0;
    // The body; null once it has been destroyed.
    [[nodiscard]] virtual Platform::GameObject* Gameobj() const = 0;
    [[nodiscard]] virtual Platform::Transform* Transform() const = 0;
    // The body's look component; null when the body has none.
    [[nodiscard]] virtual ::Ironvale::UnitVisualization* UnitVisualization() const = 0;

    // Runs once the unit is shared, right after it is built: the parts of its body that hear
    // from it across frames get their weak handle to it here (there is none in a constructor).
    virtual void BindBody() {}
    // 0 means no path and changes nothing.
    virtual void AssignPath(int32_t pathId) = 0;
    virtual void PostFsmEvent(const FsmEventArgs& fsmEvent) = 0;
    // True when the attack was performed.
    virtual bool DoAttack(int32_t targetUnitId) = 0;
    // `damager` is the attacker's id, or -1 for damage from no unit (traps).
    virtual void TakeDamage(int32_t damage, int32_t damager) = 0;
    // Stops the unit and removes its body.
    virtual void DestroyUnit() = 0;
    virtual void ModifyHealth(float modifier) = 0;
    virtual void ModifyDamage(float modifier) = 0;
    virtual void ModifySize(float modifier) = 0;
    virtual void ShowBoosterPickupEffect() = 0;
};

}  // namespace Ironvale
