/*
 * Builds a unit's body from its settings and carries it through commands, fighting, boosts and
 * release. The constructor gathers the body's components; afterwards a derived class starts the
 * state machine and BindBody hands the shared unit to the components. Animation strikes lead to
 * DoAttack, which calls TakeDamage on the target, and TakeDamage reports to the static events and
 * to the state machine. Body parts are held as Refs and tested at each use, because they can be
 * destroyed before the unit. Two flags limit what a unit still does: _inert for an incomplete body
 * and _released once it has been let go.
 */
#include "units/unit_base.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/level_core.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_visualization.h"
#include "framework/sound_system.h"
#include "paths/path_follower.h"
#include "paths/unit_of_object.h"
#include "platform/core/engine_state.h"
#include "framework/debug_system.h"
#include "platform/animation/animator.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tweens.h"
#include "units/agro_radius.h"
#include "units/enemies_in_range_listener.h"
#include "units/fsm_aggro_move_state.h"
#include "units/fsm_attacking_state.h"
#include "units/fsm_dance_state.h"
#include "units/fsm_dead_state.h"
#include "units/fsm_midcore_moving_state.h"
#include "units/fsm_path_moving_state.h"
#include "units/fsm_starting_state.h"
#include "units/internal/pooled_spawn.h"
#include "units/unit_health_bar.h"
#include "units/unit_health_bars_panel.h"

namespace Ironvale {

using Keystack::Systems::Sound::Sound;
using Keystack::Systems::Sound::SoundSystem;
using Platform::Format;
using Platform::GameObject;
using Platform::Log;
using Platform::Vector3;

namespace {
// The events are static and belong to no unit, so their subscribers have to be dropped separately.
// The constant exists only so that its initialiser registers the callback.
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] {
    UnitBase::OnUnitDamaged.Clear();
    UnitBase::OnUnitHit.Clear();
});

// A zero scale on a template would turn the ring's scale into infinities.
float Divisor(float scale) { return scale != 0.f ? scale : 1.f; }

// Rounds up, so 7 × 1.5 = 10.5 gives 11. In double precision 1.1f is slightly more than 1.1, and
// 10 × 1.1f would come out as 12.
int32_t CeilProduct(int32_t value, float modifier) {
    // Single precision on purpose: 10 × 1.1f is exactly 11 there, and boosts are tuned that way.
    const float product = static_cast<float>(value) * modifier;
    return static_cast<int32_t>(std::ceil(product));
}
}  // namespace

// Health and damage are copied into the unit so that boosts change this unit alone, while the
// settings themselves are only referred to and must outlive their use. The shared pointer to the
// unit does not exist yet during construction, which is why nothing here hands the unit to its
// components.
UnitBase::UnitBase(const UnitSettings& settings, int32_t id)
    : _id(id),
      _settings(&settings),
      _isPlayerSide(settings.IsPlayerSide),
      _health(settings.maxHealth),
      _maxHealth(settings.maxHealth),
      _damage(settings.damage) {
    const GameObject* prefab = settings.prefab.Get();
    if (prefab == nullptr) {
        Log::Error(Format("[UNIT] Unit id |{0}|: settings |{1}| have no body template", id, settings.Name()));
        // Without a body the rest of the constructor has nothing to work on. The unit still
        // exists, but PostFsmEvent lets only the Dead and AllEnemiesIsDead events through.
        _inert = true;
        return;
    }
    GameObject& body = Platform::Object::Instantiate(*prefab, Vector3(0.f), Platform::Math::Identity());
    _gameobj = &body;
    Platform::Transform& bodyTransform = body.GetTransform();
    const Vector3 bodyScale = bodyTransform.LocalScale();
    // Only the x scale is kept, and ModifySize later writes it to all three axes, so templates
    // need a uniform scale.
    _sizeModifier = bodyScale.x;

    _unitVisualization = body.GetComponent<::Ironvale::UnitVisualization>();
    if (::Ironvale::UnitVisualization* look = _unitVisualization.Get()) {
        if (UnitAnimator* animator = look->UnitAnimator()) {
            _animator = animator;
            // The callback captures a bare this. The subscription is kept so that Release can end
            // it before the unit goes away.
            _attackSubscription = animator->OnAnimationAttackEvent.Subscribe(_lifetime, [this] { OnAnimationAttack(); });
        }
    } else {
        Log::Error(Format("[UNIT] Body |{0}| has no UnitVisualization: the unit never strikes", body.Name()));
    }

    const StaticGlobalSettings* global = StaticGlobalSettings::Instance();
    const GameObject* ringPrefab = global != nullptr ? global->UnitsAggroZonePrefab.Get() : nullptr;
    if (ringPrefab != nullptr) {
        GameObject& ring = Platform::Object::Instantiate(
            *ringPrefab, bodyTransform.Position() + Vector3(0.f, agroZoneYOffset, 0.f), Platform::Math::Identity(),
            &bodyTransform);
        // 2 × attackDistance across and a fixed thickness in world units, whatever the body's scale.
        const float across = 2.f * settings.attackDistance;
        // The ring is a child of the body, so the body's scale is divided out. An attackDistance
        // of 3 on a body of scale 2 gives a local size of 6 / 2 = 3, which is 6 again in the
        // world.
        ring.GetTransform().SetLocalScale({across / Divisor(bodyScale.x), AggroZoneThickness / Divisor(bodyScale.y),
                                           across / Divisor(bodyScale.z)});
        _aggroZone = &ring;
    }

    _pathFollower = body.GetComponent<PathFollower>();
    if (_pathFollower.IsNull()) {
        Log::Error("[COMMAND] No GamePathFollower component on obj |" + body.Name() + "|");
        // A missing follower makes the unit inert too, but construction goes on, so it still has a
        // body that can be hit and die.
        _inert = true;
    }

    // Runs after the ring was attached, so that the search through the children can find an
    // AgroRadius on it. A non-null ringPrefab also proves that global is non-null.
    if (ringPrefab != nullptr) {
        if (AgroRadius* radius = body.GetComponentInChildren<AgroRadius>(true))
            radius->SetColor(_isPlayerSide ? global->FriendAgroZoneColor : global->EnemyAgroZoneColor);
    }

    if (auto* agent = body.GetComponent<Platform::Navigation::NavMeshAgent>()) {
        agent->SetSpeed(settings.moveSpeed);
    } else {
        Log::Error(Format("[UNIT] Body |{0}| has no NavMeshAgent", body.Name()));
    }

    _enemiesListener = body.GetComponent<EnemiesInRangeListener>();
    if (_enemiesListener.IsNull()) Log::Error(Format("[UNIT] Body |{0}| has no EnemiesInRangeListener", body.Name()));

    body.SetTag(_isPlayerSide ? "Friend" : "Enemy");

    if (const GameObject* barPrefab = settings.healthBarPrefab.Get()) {
        UnitHealthBarsPanel* panel = UnitHealthBarsPanel::Instance();
        // The bar hangs under the panel and not under the body, so it does not go with the body;
        // TakeDamage destroys it on death.
        Platform::Transform* parent = panel != nullptr ? &panel->GetTransform() : nullptr;
        GameObject& barObject = Platform::Object::Instantiate(*barPrefab, parent, false);
        _healthBar = barObject.GetComponent<UnitHealthBar>();
        if (UnitHealthBar* bar = _healthBar.Get()) {
            bar->Init(bodyTransform, settings.healthBarPositionShift, _isPlayerSide);
        } else {
            Log::Error(Format("[UNIT] Health bar template |{0}| has no UnitHealthBar", barPrefab->Name()));
            // A bar object without its component could never be updated, so it is removed again.
            Platform::Object::Destroy(&barObject);
        }
    }

    // The renderer is searched for from the animated object downwards. If none is found the
    // material stays null and ShowBoosterPickupEffect leaves it out.
    if (const auto* animated = body.GetComponentInChildren<Platform::Animation::Animator>(true)) {
        if (auto* renderer = animated->GetGameObject().GetComponentInChildren<Platform::Render::Renderer>(true))
            _gameobjMaterial = &renderer->GetMaterial();
    }
}

UnitBase::~UnitBase() { Release(); }

// Has to be called after a shared pointer owns the unit, because weak_from_this yields nothing
// before that. After Release it does nothing, so a released unit is not bound to its components
// again.
void UnitBase::BindBody() {
    if (_released) return;
    const std::shared_ptr<UnitBase> self = weak_from_this().lock();
    if (self == nullptr) return;  // not built by the registry: nothing shares it
    if (PathFollower* follower = _pathFollower.Get()) follower->Init(self);
    // An inert unit would only chase: it is left without eyes.
    if (EnemiesInRangeListener* listener = _enemiesListener.Get(); listener != nullptr && !_inert)
        listener->Init(self);
}

// Each state is added before Start, so the first one can already switch to any other.
void UnitBase::AddStatesAndStart() {
    _fsm.Add(std::make_unique<FsmStartingState>(*this));
    _fsm.Add(std::make_unique<FsmPathMovingState>(*this));
    _fsm.Add(std::make_unique<FsmAggroMoveState>(*this));
    _fsm.Add(std::make_unique<FsmMidcoreMovingState>(*this));
    _fsm.Add(std::make_unique<FsmAttackingState>(*this));
    _fsm.Add(std::make_unique<FsmDeadState>(*this));
    _fsm.Add(std::make_unique<FsmDanceState>(*this));
    _fsm.Start<FsmStartingState>();
}

// ---------------------------------------------------------------- reading

const UnitSettings* UnitBase::Settings() const { return _settings.Get(); }
GameObject* UnitBase::Gameobj() const { return _gameobj.Get(); }

Platform::Transform* UnitBase::Transform() const {
    GameObject* body = _gameobj.Get();
    return body != nullptr ? &body->GetTransform() : nullptr;
}

::Ironvale::UnitVisualization* UnitBase::UnitVisualization() const { return _unitVisualization.Get(); }
UnitHealthBar* UnitBase::HealthBar() const { return _healthBar.Get(); }
GameObject* UnitBase::AggroZone() const { return _aggroZone.Get(); }
Platform::Render::Material* UnitBase::GameobjMaterial() const { return _gameobjMaterial.Get(); }

std::shared_ptr<IUnit> UnitBase::FindUnit(int32_t id) {
    LevelCore* core = LevelCore::Instance();
    return core != nullptr ? core->UnitFabric().GetUnitById(id) : nullptr;
}

std::shared_ptr<IUnit> UnitBase::FindUnitOf(const GameObject* object) { return UnitOfObject(object); }

// ---------------------------------------------------------------- commands

void UnitBase::AssignPath(int32_t pathId) {
    // The id is stored before the checks, so it is kept even when the path cannot be followed.
    // Zero means no path and stops here without a warning.
    _pathId = pathId;
    if (pathId == 0) return;
    PathFollower* follower = _pathFollower.Get();
    if (follower == nullptr || _inert) return;  // reported when the unit was built
    LevelCore* core = LevelCore::Instance();
    // A dynamic_cast of null gives null, so a missing LevelCore, an unknown path and a path of
    // another type all end in the one warning below.
    auto* path = dynamic_cast<Platform::Bezier::BezierPathComponent*>(core != nullptr ? core->GetPathById(pathId)
                                                                                      : nullptr);
    if (path == nullptr) {
        Log::Warning(Format("[UNIT] Unit id |{0}| has no path |{1}| to follow", _id, pathId));
        return;
    }
    // The path is set before the event is posted, so a state that reacts to PathAssigned already
    // finds it in the follower.
    follower->SetPath(path);
    PostFsmEvent(FsmEventArgs(FsmEventType::PathAssigned, pathId));
}

void UnitBase::PostFsmEvent(const FsmEventArgs& fsmEvent) {
    if (_released) return;
    // Dead and AllEnemiesIsDead still pass, so an inert unit can die and hear of the level's end.
    if (_inert && fsmEvent.Id() != FsmEventType::Dead && fsmEvent.Id() != FsmEventType::AllEnemiesIsDead) return;
    _fsm.Event(fsmEvent);
}

void UnitBase::OnAnimationAttack() {
    // The blow may start a round that lets go of this unit; it stays alive to the end of the call.
    const std::shared_ptr<UnitBase> keep = weak_from_this().lock();
    // The call is virtual, so the same animation event makes an archer shoot and other units
    // strike directly.
    DoAttack(_targetId);
}

bool UnitBase::DoAttack(int32_t targetUnitId) {
    Keystack::Systems::Debugging::DebugSystem::Log("DoAttack");
    if (_health <= 0) return false;
    const std::shared_ptr<IUnit> target = FindUnit(targetUnitId);
    if (target == nullptr) return false;
    FaceTarget(*target);
    // Place and scale are copied before the damage is dealt, because the blow can cost the target
    // its body and the effect below still needs both.
    const Platform::Transform* targetTransform = target->Transform();
    const Vector3 targetPosition = targetTransform != nullptr ? targetTransform->Position() : Vector3(0.f);
    const Vector3 targetScale = targetTransform != nullptr ? targetTransform->LocalScale() : Vector3(1.f);

    PlayAttackSound(Sound::MeleeHit);
    target->TakeDamage(_damage, _id);

    const UnitSettings* settings = _settings.Get();
    if (const GameObject* effect = settings != nullptr ? settings->attackVfxPrefab.Get() : nullptr) {
        // The effect appears at the target's x and z but at the height stored in its own template.
        // A target at (4, 1, 7) and a template height of 0.5 give (4, 0.5, 7).
        const Vector3 at(targetPosition.x, effect->GetTransform().Position().y, targetPosition.z);
        if (GameObject* copy = TakeFromPool(*effect, at, Platform::Math::Identity(), PooledKind::AttackEffect))
            copy->GetTransform().SetLocalScale(targetScale);
    }
    Keystack::Systems::Debugging::DebugSystem::Log(Format("[UNIT] Unit |{0}| hit |{1}| for |{2}|", _id, targetUnitId, _damage));
    return true;
}

// Lowers the health first, then informs the bar, the static events and the state machine, and
// handles death last. A unit already at zero ignores further hits, so its death is not handled
// twice.
void UnitBase::TakeDamage(int32_t damage, int32_t damager) {
    if (_health <= 0) return;
    // A damage handler may start a round that lets go of this unit.
    const std::shared_ptr<UnitBase> keep = weak_from_this().lock();
    // A negative damage counts as 0 and cannot heal. Health stops at zero: 5 left and a hit of 8
    // leave 0.
    damage = std::max(0, damage);
    _health = std::max(0, _health - damage);
    // Decided now: a handler below may hit this unit again, and only this call saw it die.
    const bool died = _health == 0;
    if (UnitHealthBar* bar = _healthBar.Get())
        bar->SetHealth(static_cast<float>(_health), static_cast<float>(_maxHealth));

    // Sent for every hit on a living unit, even one of 0 damage. If a handler strikes again, the
    // inner call may be the deadly one: from 10, a hit of 4 leaves 6, a nested hit of 6 kills, and
    // only the nested call has died set.
    OnUnitDamaged.Invoke(_id);
    OnUnitHit.Invoke(UnitHit{_id, damager, damage, _health});
    Keystack::Systems::Debugging::DebugSystem::Log(Format("[UNIT] Unit id |{0}| was damaged for |{1}|. Curr health {2}", _id, damage, _health));
    PostFsmEvent(FsmEventArgs(FsmEventType::Hit, damage));

    const UnitSettings* settings = _settings.Get();
    if (const GameObject* effect = settings != nullptr ? settings->getDamageVfxPrefab.Get() : nullptr) {
        if (const Platform::Transform* body = Transform())
            (void)TakeFromPool(*effect, body->Position(), Platform::Math::Euler({-90.f, 0.f, 0.f}),
                               PooledKind::DamageEffect);
    }
    // A damager of -1 stands for no attacking unit; the state machine then gets the Hit event but
    // no HitByUnit.
    if (damager != -1) PostFsmEvent(FsmEventArgs(FsmEventType::HitByUnit, damager));

    if (!died) return;
    // Posted after the hit events, so the state machine hears of the blow before the death.
    PostFsmEvent(FsmEventArgs(FsmEventType::Dead));
    if (UnitHealthBar* bar = _healthBar.Get()) Platform::Object::Destroy(&bar->GetGameObject());
    _healthBar = nullptr;
    // A dead unit has no reach: its ring leaves the field with it.
    if (GameObject* ring = _aggroZone.Get()) ring->SetActive(false);
    if (GameObject* body = _gameobj.Get()) {
        const int32_t deadLayer = Platform::Layers::NameToLayer("DeadUnits");
        // A negative number means the project has no such layer, and it must not reach SetLayer.
        if (deadLayer >= 0) {
            body->SetLayer(deadLayer);
        } else {
            Log::Error("[UNIT] The project has no layer |DeadUnits|: the dead stay on their layer");
        }
    }
    if (SoundSystem* sounds = SoundSystem::Instance()) sounds->PlaySound(Sound::UnitDeath, false);
}

void UnitBase::DestroyUnit() { Release(); }

// Reached from both DestroyUnit and the destructor. The flag is set before anything else, so a
// repeated call returns at once and events posted during the teardown are dropped.
void UnitBase::Release() {
    if (_released) return;
    _released = true;
    _fsm.Stop();
    // The components may outlive this call, so they are told to forget the unit first.
    if (PathFollower* follower = _pathFollower.Get()) follower->Init(nullptr);
    if (EnemiesInRangeListener* listener = _enemiesListener.Get()) listener->Init(nullptr);
    if (UnitAnimator* animator = _animator.Get()) animator->OnAnimationAttackEvent.Unsubscribe(_attackSubscription);
    _attackSubscription = {};
    _faceTween.Kill();
    // When the unit is released after the engine has gone, there is nothing left to destroy the
    // body with, so that step is skipped.
    if (GameObject* body = _gameobj.Get(); body != nullptr && Platform::Engine::TryCurrent() != nullptr)
        Platform::Object::Destroy(body);
}

// ---------------------------------------------------------------- boosts

void UnitBase::ModifyHealth(float modifier) {
    // A boost must not bring the dead back, and scaling zero would not do so anyway.
    if (_health <= 0) return;
    // Maximum and current health grow by the same factor, so a wounded unit stays about as
    // wounded. At 50 of 100, a factor of 1.25 gives 63 of 125, since 62.5 is rounded up.
    _maxHealth = CeilProduct(_maxHealth, modifier);
    _health = CeilProduct(_health, modifier);
    if (UnitHealthBar* bar = _healthBar.Get())
        bar->SetHealth(static_cast<float>(_health), static_cast<float>(_maxHealth));
}

// Each boost builds on the rounded result of the last: 10 becomes 11 with 1.1f, and a second one
// makes 12.1, rounded up to 13.
void UnitBase::ModifyDamage(float modifier) { _damage = CeilProduct(_damage, modifier); }

void UnitBase::ModifySize(float modifier) {
    // Zero would put infinities into the ring's scale through the division below, and a non-finite
    // factor would spoil _sizeModifier for good.
    if (modifier == 0.f || !std::isfinite(modifier)) {
        Log::Warning(Format("[UNIT] Unit id |{0}| cannot be resized by |{1}|", _id, modifier));
        return;
    }
    // The factors multiply up over several boosts. Doubling a body of scale 1 with a ring of local
    // size 6 gives scale 2 and local size 3, so the ring still measures 6 in the world.
    _sizeModifier *= modifier;
    // The body's scale carries the ring: dividing keeps its world size.
    if (GameObject* ring = _aggroZone.Get()) {
        Platform::Transform& t = ring->GetTransform();
        t.SetLocalScale(t.LocalScale() / modifier);
    }
    if (Platform::Transform* body = Transform()) body->SetLocalScale(Vector3(_sizeModifier));
}

void UnitBase::ShowBoosterPickupEffect() {
    const StaticGlobalSettings* global = StaticGlobalSettings::Instance();
    if (const GameObject* effect = global != nullptr ? global->BoostedDummyVfxPrefab.Get() : nullptr) {
        if (Platform::Transform* body = Transform()) Platform::Object::Instantiate(*effect, body, false);
    }
    // Done independently of the effect above, so a missing template does not keep the material
    // from changing.
    if (Platform::Render::Material* material = _gameobjMaterial.Get())
        material->SetFloat(Platform::Render::Material::PowerupProperty, 1.f);
}

// ---------------------------------------------------------------- helpers for the kinds

void UnitBase::FaceTarget(const IUnit& target) {
    Platform::Transform* own = Transform();
    const Platform::Transform* other = target.Transform();
    if (own == nullptr || other == nullptr) return;
    // The earlier turn is stopped first, or two tweens would pull the same body in different
    // directions. The new one aims at where the target stands now and turns only about Y, so a
    // higher or lower target does not tilt the body.
    _faceTween.Kill();
    _faceTween =
        Platform::Tween::LookAt(*own, other->Position(), FaceTargetDuration, Platform::Tween::AxisConstraint::Y);
}

void UnitBase::PlayAttackSound(Sound sound) {
    if (SoundSystem* sounds = SoundSystem::Instance()) sounds->PlaySoundUnscaled(sound, false);
}

GameObject* UnitBase::TakeFromPool(const GameObject& prefab, const Vector3& position,
                                   const Platform::Quaternion& rotation, PooledKind kind) {
    return ::Ironvale::TakeFromPool(prefab, position, rotation, kind, _poolWarnings);
}

}  // namespace Ironvale
