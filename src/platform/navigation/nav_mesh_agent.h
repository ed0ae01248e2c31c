#pragma once
// Moves its object over the navigation mesh toward the end of its path, steering round other
// agents. It moves in the frame update on the scaled clock and writes the object's position (and
// turns it toward where it goes); moving the object from game code puts the agent there. An agent
// that arrives drops its path. Disabling the agent drops its path too.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_path.h"

namespace Platform::Navigation {

namespace Detail {
struct AgentRecord;
class NavWorld;
}  // namespace Detail

class NavMeshAgent final : public Component {
public:
    IRONVALE_COMPONENT(NavMeshAgent, Component)

    // Serialized: speed, acceleration, angularSpeed, stoppingDistance, radius, height, updateRotation.
    static void Reflect(Reflector& r);

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    // Top speed, world units per second (0: stands still, keeps its path).
    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float value);
    // World units per second², how fast it gets up to speed and turns its velocity.
    [[nodiscard]] float Acceleration() const { return acceleration; }
    void SetAcceleration(float value);
    // Degrees per second the object turns toward where it moves.
    [[nodiscard]] float AngularSpeed() const { return angularSpeed; }
    void SetAngularSpeed(float value) { angularSpeed = value; }
    // How close to the end of the path counts as arrived (a few centimetres at least).
    [[nodiscard]] float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value) { stoppingDistance = value; }
    // Size for steering round other agents (the mesh itself is baked for the settings' size).
    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);
    [[nodiscard]] float Height() const { return height; }
    void SetHeight(float value);
    [[nodiscard]] bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }

    // Stopped: keeps its path but does not move until resumed.
    [[nodiscard]] bool IsStopped() const { return _stopped; }
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }

    // Enabled, on an active object and standing on the mesh.
    [[nodiscard]] bool IsOnNavMesh() const;
    // World units per second, as it moved in the last update.
    [[nodiscard]] Vector3 Velocity() const;
    // Has a path it follows (or is about to), until it arrives or the path is reset.
    [[nodiscard]] bool HasPath() const;
    // Length left along the path; 0 without a path.
    [[nodiscard]] float RemainingDistance() const;
    // The end of the current path; the agent's own position without one.
    [[nodiscard]] Vector3 Destination() const;

    // A path from where the agent stands to `target`; see NavMesh::CalculatePath. The agent
    // does not take it (SetPath does).
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    // Follows `path` (Complete or Partial, from the current mesh); false, and nothing changes,
    // when it cannot: the agent is off the mesh or disabled, or the path is Invalid or stale.
    bool SetPath(const NavMeshPath& path);
    // CalculatePath then SetPath.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    // Puts the agent at the mesh point nearest `position` (dropping its path); false when none.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::NavWorld;

    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;
    float stoppingDistance = 0.f;
    float radius = 0.35f;
    float height = 1.f;
    bool updateRotation = true;

    bool _stopped = false;
    Detail::AgentRecord* _record = nullptr;  // set while the module moves this agent
};

}  // namespace Platform::Navigation
