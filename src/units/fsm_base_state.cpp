/*
 * Gives the unit's states their shared helpers: lookups of the look, animator and agent that
 * tolerate a missing one, the reach test, and the link to the round's time step. A derived state
 * calls SubscribeTimeInject on entry and UnsubscribeTimeInject on exit, and between the two
 * LevelCore's event drives its RoundTimeInject. The subscription and the LevelCore it was made on
 * are kept together and cleared together.
 */
#include "units/fsm_base_state.h"

#include <string>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_settings.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_visualization.h"
#include "framework/sound_system.h"
#include "framework/debug_system.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace Ironvale {

FsmBaseState::FsmBaseState(IUnit& unit) : ThisUnit(unit) {
    // The body exists before its states: the unit clones it first.
    if (Platform::GameObject* body = unit.Gameobj())
        _navmeshAgent = body->GetComponent<Platform::Navigation::NavMeshAgent>();
}

// Covers a state destroyed while still subscribed, without its OnExit having run.
FsmBaseState::~FsmBaseState() { UnsubscribeTimeInject(); }

void FsmBaseState::OnEnter() {
    const Platform::GameObject* body = ThisUnit.Gameobj();
    // Kind() is virtual, so the line names the derived state being entered.
    Keystack::Systems::Debugging::DebugSystem::Log(Platform::Format("[FSM] Unit id |{0}| |{1}| has entered state |{2}|", ThisUnit.Id(),
                                         body != nullptr ? body->Name() : std::string(), FsmStateKindName(Kind())));
}

// Returning the state's own kind asks for no change of state.
FsmStateKind FsmBaseState::Event(const FsmEventArgs& /*args*/) { return Kind(); }

Ironvale::UnitVisualization* FsmBaseState::UnitVisualization() const { return ThisUnit.UnitVisualization(); }

UnitAnimator* FsmBaseState::AnimatorComponent() const {
    Ironvale::UnitVisualization* look = UnitVisualization();
    return look != nullptr ? look->UnitAnimator() : nullptr;
}

void FsmBaseState::SetAgentEnabled(bool enabled) const {
    if (Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get()) agent->SetEnabled(enabled);
}

void FsmBaseState::SetSpeedParameter(float speed) const {
    if (UnitAnimator* animator = AnimatorComponent()) animator->SetSpeed(speed);
}

// With 0 for missing settings, IsInReach holds only when both units stand on the same point.
float FsmBaseState::AttackDistanceSquared() const {
    const UnitSettings* settings = ThisUnit.Settings();
    return settings != nullptr ? settings->attackDistance * settings->attackDistance : 0.f;
}

// Compares squares, so no root is needed, and height counts as well. The sizes scale the squared
// distance: an attack distance of 2 gives 4, sizes 1.5 and 1 raise it to 6, so the real reach is
// about 2.45 and not 3. A target exactly at the limit is in reach.
bool FsmBaseState::IsInReach(const IUnit& target, float attackDistanceSquared) const {
    const Platform::Transform* own = ThisUnit.Transform();
    const Platform::Transform* other = target.Transform();
    if (own == nullptr || other == nullptr) return false;
    const Platform::Vector3 offset = other->Position() - own->Position();
    const float distanceSquared = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    // A grown unit reaches further and is reached from further.
    return distanceSquared <= attackDistanceSquared * ThisUnit.SizeModifier() * target.SizeModifier();
}

void FsmBaseState::PlayRunningSound() {
    using Keystack::Systems::Sound::SoundSystem;
    if (SoundSystem* sounds = SoundSystem::Instance())
        sounds->PlaySound(Keystack::Systems::Sound::Sound::UnitRunning, false);
}

void FsmBaseState::SubscribeTimeInject() {
    // A second handler would run RoundTimeInject twice per time step.
    if (_timeInject) return;
    LevelCore* core = LevelCore::Instance();
    if (core == nullptr) return;
    // Remembered so that the unsubscribe goes to the controller that holds the handler, whatever
    // Instance() returns by then.
    _timeSource = core;
    _timeInject = core->onRoundTimeInject.Subscribe(_lifetime, [this](float deltaTime) { RoundTimeInject(deltaTime); });
}

void FsmBaseState::UnsubscribeTimeInject() {
    if (!_timeInject) return;
    // The controller that fed us may be gone already (scene unloaded under a live unit).
    if (LevelCore* core = _timeSource.Get()) core->onRoundTimeInject.Unsubscribe(_timeInject);
    // Must be emptied even when the controller is gone, or the guard in SubscribeTimeInject would
    // refuse the next entry.
    _timeInject = {};
    _timeSource = nullptr;
}

}  // namespace Ironvale
