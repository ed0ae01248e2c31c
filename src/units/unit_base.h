#pragma once
// The unit model the three kinds share: the numbers (health, damage, size), the body cloned from
// the settings' template with its health bar and reach ring, the state machine, and the melee
// blow. Hits come from the attack clip's event, reach the victim's TakeDamage, and kill it at 0.
//
// Lifetime: the registry owns units as std::shared_ptr. The body may outlive the unit object by a
// frame (bodies go at the end of the frame), and the unit object may outlive its body (a scene
// unload): everything on the body is held as a Ref and checked on use.

#include <cstdint>
#include <memory>

#include "core/i_unit.h"
#include "framework/sound.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/tween/tween_handle.h"
#include "units/fsm.h"

namespace Platform {
class GameObject;
class Transform;
namespace Render {
class Material;
}
}  // namespace Platform

namespace Ironvale {

class EnemiesInRangeListener;
class PathFollower;
enum class PooledKind : uint32_t;
class UnitAnimator;
class UnitHealthBar;

class UnitBase : public IUnit, public std::enable_shared_from_this<UnitBase> {
public:
    // Height of the reach ring above the body's origin (world units).
    static constexpr float agroZoneYOffset = 0.01f;
    // World thickness of the reach ring.
    static constexpr float AggroZoneThickness = 0.1f;
    // Seconds a unit takes to turn to the unit it attacks.
    static constexpr float FaceTargetDuration = 0.3f;

    // Every damage any unit takes, with the unit's id: the round's end waits for the fighting.
    static inline thread_local Platform::Event<int32_t> OnUnitDamaged;
    // The same hits in full, for traces and tools: who took how much from whom, and what is left.
    struct UnitHit {
        int32_t Id = 0;
        int32_t Damager = -1;  // -1: no unit (traps)
        int32_t Damage = 0;
        int32_t Health = 0;    // after the hit
    };
    static inline thread_local Platform::Event<const UnitHit&> OnUnitHit;

    // Clones the body at the world origin and binds everything on it; the kinds add the states.
    UnitBase(const UnitSettings& settings, int32_t id);
    ~UnitBase() override;
    UnitBase(const UnitBase&) = delete;
    UnitBase& operator=(const UnitBase&) = delete;

    [[nodiscard]] int32_t Id() const override { return _id; }
    [[nodiscard]] bool IsPlayerSide() const override { return _isPlayerSide; }
    [[nodiscard]] bool IsReadyToFinishRound() const override { return _fsm.IsReadyToFinishRound(); }
    [[nodiscard]] int32_t Health() const override { return _health; }
    [[nodiscard]] int32_t MaxHealth() const override { return _maxHealth; }
    [[nodiscard]] int32_t Damage() const override { return _damage; }
    [[nodiscard]] int32_t PathID() const override { return _pathId; }
    [[nodiscard]] Platform::Vector2 MovingDirection() const override { return _movingDirection; }
    void SetMovingDirection(const Platform::Vector2& direction) override { _movingDirection = direction; }
    [[nodiscard]] int32_t TargetId() const override { return _targetId; }
    void SetTargetId(int32_t targetId) override { _targetId = targetId; }
    [[nodiscard]] float SizeModifier() const override { return _sizeModifier; }
    [[nodiscard]] const UnitSettings* Settings() const override;
    [[nodiscard]] Platform::GameObject* Gameobj() const override;
    [[nodiscard]] Platform::Transform* Transform() const override;
    [[nodiscard]] ::Ironvale::UnitVisualization* UnitVisualization() const override;

    void BindBody() override;
    void AssignPath(int32_t pathId) override;
    // Ignored once the unit was destroyed; an inert unit (no path follower) hears only its death
    // and the end of the level.
    void PostFsmEvent(const FsmEventArgs& fsmEvent) override;
    // The melee blow; the archer and the mage replace it.
    bool DoAttack(int32_t targetUnitId) override;
    // Negative damage counts as 0.
    void TakeDamage(int32_t damage, int32_t damager) override;
    void DestroyUnit() override;
    void ModifyHealth(float modifier) override;
    void ModifyDamage(float modifier) override;
    void ModifySize(float modifier) override;
    void ShowBoosterPickupEffect() override;

    [[nodiscard]] const Ironvale::Fsm& Fsm() const { return _fsm; }
    [[nodiscard]] Ironvale::Fsm& Fsm() { return _fsm; }
    // Null once the unit died (the bar goes with it) or when the settings have no bar template.
    [[nodiscard]] UnitHealthBar* HealthBar() const;
    // Null when the game has no ring template.
    [[nodiscard]] Platform::GameObject* AggroZone() const;
    // The own material instance of the first animated part's renderer; null when there is none.
    [[nodiscard]] Platform::Render::Material* GameobjMaterial() const;
    // No path follower on the body: the unit never sets off.
    [[nodiscard]] bool IsInert() const { return _inert; }
    [[nodiscard]] bool IsDestroyed() const { return _released; }

    // The registered unit with this id; null without a level or when none has it.
    [[nodiscard]] static std::shared_ptr<IUnit> FindUnit(int32_t id);
    // The registered unit whose body holds the nearest path follower at or above `object`.
    [[nodiscard]] static std::shared_ptr<IUnit> FindUnitOf(const Platform::GameObject* object);

protected:
    // Each kind's constructor calls this last: the seven states in their order, then Starting.
    void AddStatesAndStart();
    // Turns the body toward `target` about the world up axis.
    void FaceTarget(const IUnit& target);
    // The attack sounds ignore the time scale; nothing without a sound system.
    static void PlayAttackSound(Keystack::Systems::Sound::Sound sound);
    // A pooled copy (see pooled_spawn.h); each kind of miss is reported once by this unit.
    Platform::GameObject* TakeFromPool(const Platform::GameObject& prefab, const Platform::Vector3& position,
                                       const Platform::Quaternion& rotation, PooledKind kind);

    Ironvale::Fsm _fsm;

private:
    void OnAnimationAttack();
    // Stops the machine, lets go of the body's components and destroys the body; once.
    void Release();

    int32_t _id;
    Platform::Ref<const UnitSettings> _settings;
    bool _isPlayerSide = false;
    int32_t _health = 0;
    int32_t _maxHealth = 0;
    int32_t _damage = 0;
    float _sizeModifier = 1.f;
    int32_t _pathId = 0;
    int32_t _targetId = 0;
    Platform::Vector2 _movingDirection{0.f};

    Platform::Ref<Platform::GameObject> _gameobj;
    Platform::Ref<::Ironvale::UnitVisualization> _unitVisualization;
    Platform::Ref<UnitAnimator> _animator;
    Platform::Subscription _attackSubscription;
    // The attack handler goes with the unit, released or not.
    Platform::Lifetime _lifetime;
    Platform::Ref<PathFollower> _pathFollower;
    Platform::Ref<EnemiesInRangeListener> _enemiesListener;
    Platform::Ref<UnitHealthBar> _healthBar;
    Platform::Ref<Platform::GameObject> _aggroZone;
    Platform::Ref<Platform::Render::Material> _gameobjMaterial;
    Platform::Tween::TweenHandle _faceTween;
    uint32_t _poolWarnings = 0;
    bool _inert = false;
    bool _released = false;
};

}  // namespace Ironvale
