/*
 * Keeps a gate's solid colliders and navigation obstacles in step with its on/off state. Awake
 * gathers both lists once; each SwitchTo lets the base take the new state and then pushes
 * IsBlocking() onto everything gathered.
 */
#include "level_objects/gate.h"

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"

namespace Ironvale {

namespace {
constexpr const char* kBlockingLayer = "RemovableObstacle";
}  // namespace

void Gate::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

void Gate::Awake() {
    SwitchableBase::Awake();
    const Platform::GameObject& self = GetGameObject();
    const int32_t blocking = Platform::Layers::NameToLayer(kBlockingLayer);
    // Triggers are passed over because they do not stop movement. A negative layer number matches
    // no collider, so if the layer does not exist the list stays empty and the warning below is
    // logged.
    for (Platform::Physics::Collider* collider : self.GetComponentsInChildren<Platform::Physics::Collider>(true))
        if (!collider->IsTrigger() && blocking >= 0 && collider->GetGameObject().Layer() == blocking)
            _blockers.emplace_back(collider);
    for (Platform::Navigation::NavMeshObstacle* obstacle :
         self.GetComponentsInChildren<Platform::Navigation::NavMeshObstacle>(true))
        _obstacles.emplace_back(obstacle);

    if (_blockers.empty())
        Platform::Log::Warning(Platform::Format(
            "[GATE] |{0}| has no solid collider on layer |{1}|: units walking a path pass it closed", self.Path(),
            kBlockingLayer));
    if (_obstacles.empty())
        Platform::Log::Warning(Platform::Format(
            "[GATE] |{0}| has no NavMeshObstacle: units closing on an enemy walk through it closed", self.Path()));
}

// The sound test compares toOn with the state before the switch, so it has to run ahead of the
// base call. A closed gate given (true, false) plays the sound; an open gate given the same, or
// any call with initialSet true, stays silent.
void Gate::SwitchTo(bool toOn, bool initialSet) {
    // Opening and closing alike.
    if (toOn != IsOn() && !initialSet) PlayUnscaled(Keystack::Systems::Sound::Sound::GateOpen);
    SwitchableBase::SwitchTo(toOn, initialSet);
    // Also when nothing changed: the start puts the blockers in line with the state.
    ApplyBlockers();
}

// Reads the state back through IsOn(), so it must run after the base has switched. Blockers
// destroyed since Awake give null and are skipped.
void Gate::ApplyBlockers() {
    const bool blocking = IsBlocking();
    for (const auto& blocker : _blockers)
        if (Platform::Physics::Collider* collider = blocker.Get()) collider->SetEnabled(blocking);
    for (const auto& obstacle : _obstacles)
        if (Platform::Navigation::NavMeshObstacle* closing = obstacle.Get()) closing->SetEnabled(blocking);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::Gate)
