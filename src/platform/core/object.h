#pragma once
// Base of everything the engine owns and hands out by Ref: game objects, components and
// settings assets.

#include <cstdint>
#include <memory>

#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math.h"

namespace Platform {

namespace Detail {
class CloneScope;
}
class GameObject;
class Transform;
class Engine;

class Object {
public:
    Object();
    // A copy is a new object: fresh id, fresh Ref identity.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique within a run, in creation order; the same in two runs of the same inputs.
    [[nodiscard]] uint64_t InstanceId() const { return _instanceId; }
    // False once destroyed (or marked for destruction).
    [[nodiscard]] bool IsAlive() const { return _refBlock->Target != nullptr; }

    // Marks a GameObject (with its children) or a component for destruction at the end of the
    // frame, or after `delaySeconds` of scaled time. Refs read null from the moment it is marked.
    static void Destroy(Object* object, float delaySeconds = 0.f);
    static void Destroy(Object& object, float delaySeconds = 0.f) { Destroy(&object, delaySeconds); }
    // Destroys now: OnDisable and OnDestroy run before this returns.
    static void DestroyImmediate(Object* object);
    // Keeps the root of this object's hierarchy alive through single scene loads.
    static void DontDestroyOnLoad(Object* object);

    // Clones a hierarchy with all components and their fields; Refs inside it point at the clones.
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject& Instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    // Clones the component's whole object; returns the matching component of the clone.
    template <class T>
    static T& Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false);
    template <class T>
    static T& Instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

    // First or all components of type T in the loaded scenes, in scene and hierarchy order.
    template <class T>
    [[nodiscard]] static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    [[nodiscard]] static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    // From now on every Ref to this object reads null.
    void ReleaseRefs() { _refBlock->Target = nullptr; }

private:
    friend class RefBase;
    friend class AliveWatch;
    friend class Detail::CloneScope;
    friend class Engine;
    std::shared_ptr<RefBlock> _refBlock;
    uint64_t _instanceId;
};

}  // namespace Platform
