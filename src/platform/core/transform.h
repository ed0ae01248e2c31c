#pragma once
// Placement of a GameObject: local position, rotation and scale relative to its parent.
// World values are derived and cached until something above changes.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform {

enum class Space : int32_t { World = 0, Self = 1 };

class Transform final : public Component {
public:
    IRONVALE_COMPONENT(Transform, Component)

    Transform() = default;
    Transform(const Transform& other);

    [[nodiscard]] Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);
    [[nodiscard]] Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    [[nodiscard]] Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    // Degrees, each in [0, 360).
    [[nodiscard]] Vector3 LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

    [[nodiscard]] Vector3 Position() const;
    void SetPosition(const Vector3& position);
    [[nodiscard]] Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    [[nodiscard]] Vector3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    // World scale, exact for unrotated hierarchies.
    [[nodiscard]] Vector3 LossyScale() const;

    [[nodiscard]] Vector3 Forward() const { return Rotation() * Math::Forward; }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Math::Up; }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Math::Right; }
    void SetForward(const Vector3& forward) { SetRotation(Math::LookRotation(forward, Math::Up)); }

    [[nodiscard]] const Matrix4x4& LocalToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Math::Up);
    void LookAt(const Transform& target, const Vector3& worldUp = Math::Up) { LookAt(target.Position(), worldUp); }

    // Null for a scene root.
    [[nodiscard]] Transform* Parent() const;
    // Re-parents (null: to the scene root). With worldPositionStays the world placement is kept,
    // otherwise the local values are kept. Refused (error line) when it would make a cycle.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform& Root();
    [[nodiscard]] size_t ChildCount() const;
    [[nodiscard]] Transform* GetChild(size_t index) const;
    // A direct or nested child by name path ("Spawns/Archer1"); null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);

    // Set whenever the world placement changes; whoever watches clears it.
    [[nodiscard]] bool HasChanged() const { return _hasChanged; }
    void SetHasChanged(bool changed) { _hasChanged = changed; }
    // Moves on whenever any transform's world placement goes stale, so a system that mirrors many
    // transforms (physics) can skip its comparison pass while nothing has moved.
    [[nodiscard]] static uint64_t ChangeCount() { return s_changeCount; }

    // A system that mirrors transforms (physics) watches the ones it mirrors; a watched transform
    // whose world placement goes stale is listed once until the list is taken, so the system
    // visits only what moved. Every Watch is matched by an Unwatch.
    void Watch() const { ++_watchers; }
    void Unwatch() const;
    // Moves the watched transforms that went stale since the last call into `out` (cleared
    // first), in the order they went stale, each once.
    static void TakeStaleWatched(std::vector<const Transform*>& out);

    ~Transform() override;

private:
    friend class GameObject;
    friend class Engine;

    void MarkDirty();
    void UpdateWorld() const;

    Vector3 _localPosition{0.f};
    Quaternion _localRotation = Math::Identity();
    Vector3 _localScale{1.f};

    static inline thread_local uint64_t s_changeCount = 0;
    // Watched transforms gone stale; an entry is null once its transform is unwatched or gone.
    static inline thread_local std::vector<const Transform*> s_staleWatched;

    mutable Matrix4x4 _localToWorld{1.f};
    mutable Quaternion _worldRotation = Math::Identity();
    mutable bool _worldDirty = true;
    bool _hasChanged = true;
    mutable uint32_t _watchers = 0;
    mutable bool _listedStale = false;
};

}  // namespace Platform
