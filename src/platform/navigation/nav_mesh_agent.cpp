/*
 * Holds an agent's tuning values and stopped flag, and hands the movement itself to the navigation
 * module's NavWorld. Enabling adds the agent there; disabling or destroying it takes it out. In
 * between, setters store a value and then call Refresh, while path and state calls are passed on.
 * Most calls look the world up afresh through WorldOf and fall back to a neutral answer when there
 * is no module.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/internal/nav_world.h"
#include "platform/navigation/navigation_module.h"

IRONVALE_REGISTER_COMPONENT(Platform::Navigation::NavMeshAgent)

namespace Platform::Navigation {

namespace {
// Null when there is no module, so callers test it before use.
Detail::NavWorld* WorldOf() {
    NavigationModule* module = NavigationModule::TryCurrent();
    return module != nullptr ? &module->World() : nullptr;
}
}  // namespace

void NavMeshAgent::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("speed", &NavMeshAgent::speed);
    r.Field("acceleration", &NavMeshAgent::acceleration);
    r.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.Field("radius", &NavMeshAgent::radius);
    r.Field("height", &NavMeshAgent::height);
    r.Field("updateRotation", &NavMeshAgent::updateRotation);
}

// A clone is a new agent: it joins the crowd when it is enabled, without a path, not stopped.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      updateRotation(other.updateRotation) {}

// AgentRecord keeps a plain pointer to its agent, so an agent that still has a record must leave
// the world before its memory goes.
NavMeshAgent::~NavMeshAgent() {
    if (_record != nullptr)
        if (Detail::NavWorld* world = WorldOf()) world->Remove(*this);
}

// The value is stored before Refresh, which is given only the agent and has to read the new speed
// from it. Negative input becomes 0: SetSpeed(-2) stores 0.
void NavMeshAgent::SetSpeed(float value) {
    speed = std::max(0.f, value);
    if (Detail::NavWorld* world = WorldOf()) world->Refresh(*this);
}

void NavMeshAgent::SetAcceleration(float value) {
    acceleration = std::max(0.f, value);
    if (Detail::NavWorld* world = WorldOf()) world->Refresh(*this);
}

// Kept at 0.01 or more, so the agent never gets a zero or negative size from here.
void NavMeshAgent::SetRadius(float value) {
    radius = std::max(0.01f, value);
    if (Detail::NavWorld* world = WorldOf()) world->Refresh(*this);
}

void NavMeshAgent::SetHeight(float value) {
    height = std::max(0.01f, value);
    if (Detail::NavWorld* world = WorldOf()) world->Refresh(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    _stopped = stopped;
    if (Detail::NavWorld* world = WorldOf()) world->Refresh(*this);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const Detail::NavWorld* world = WorldOf();
    return world != nullptr && world->OnMesh(*this);
}

Vector3 NavMeshAgent::Velocity() const {
    const Detail::NavWorld* world = WorldOf();
    return world != nullptr ? world->Velocity(*this) : Vector3(0.f);
}

bool NavMeshAgent::HasPath() const {
    const Detail::NavWorld* world = WorldOf();
    return world != nullptr && world->HasPath(*this);
}

float NavMeshAgent::RemainingDistance() const {
    const Detail::NavWorld* world = WorldOf();
    return world != nullptr ? world->RemainingDistance(*this) : 0.f;
}

// Without a module the object's own position stands in, so a caller sees an agent that is already
// where it is going.
Vector3 NavMeshAgent::Destination() const {
    const Detail::NavWorld* world = WorldOf();
    return world != nullptr ? world->Destination(*this) : GetTransform().Position();
}

// EnsureBaked comes before Position is read, because an agent has no place in the crowd until
// there is a mesh. The path starts at the world's position for the agent, not at the object's
// transform.
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    NavigationModule& module = NavigationModule::Current();
    module.EnsureBaked();
    return module.World().CalculatePath(module.World().Position(*this), target, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (_record == nullptr) {
        Log::Warning(Format("[NAVIGATION] Agent |{0}| is disabled; it cannot take a path", GetGameObject().Path()));
        return false;
    }
    return NavigationModule::Current().World().SetPath(*this, path);
}

// A failed calculation returns before SetPath, leaving the path the agent already follows
// untouched. A Partial path counts as success, so the agent may set off for a target it cannot
// fully reach.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavMeshPath path;
    if (!CalculatePath(target, path)) return false;
    return SetPath(path);
}

void NavMeshAgent::ResetPath() {
    if (Detail::NavWorld* world = WorldOf()) world->ResetPath(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    Detail::NavWorld* world = WorldOf();
    return world != nullptr && world->Warp(*this, position);
}

void NavMeshAgent::OnEnable() { NavigationModule::Of(Engine::Current()).World().Add(*this); }

void NavMeshAgent::OnDisable() {
    if (Detail::NavWorld* world = WorldOf()) world->Remove(*this);
}

}  // namespace Platform::Navigation
