#pragma once
// Behaviour attached to a GameObject. The engine calls the virtuals below; all are optional.
// Every concrete component declares IRONVALE_COMPONENT(Type, Base) in its class body.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Platform {

class GameObject;
class Transform;
class Engine;
class Reflector;
namespace Physics {
class Collider;
}

// Which per-frame callbacks a type overrides, so the loop visits only those.
enum CallbackBits : uint32_t {
    CallsUpdate = 1u << 0,
    CallsLateUpdate = 1u << 1,
    CallsFixedUpdate = 1u << 2,
    CallsAll = CallsUpdate | CallsLateUpdate | CallsFixedUpdate,
};

// Handle of a delayed or repeating call; zero means none.
struct InvokeHandle {
    uint64_t Id = 0;
    [[nodiscard]] bool IsValid() const { return Id != 0; }
    friend bool operator==(const InvokeHandle&, const InvokeHandle&) = default;
};

class Component : public Object {
public:
    Component() = default;
    // A clone keeps the fields and the enabled flag, not the lifecycle state.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] const std::string& Tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    [[nodiscard]] bool IsActiveAndEnabled() const { return _onEnableCalled; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    [[nodiscard]] virtual std::string_view TypeName() const = 0;
    // Serialized fields (none here); derived types start theirs with Super::Reflect(r).
    static void Reflect(Reflector&) {}
    [[nodiscard]] virtual uint32_t FrameCallbacks() const { return CallsAll; }
    // A copy of this component with its fields, not yet attached; null for types that cannot be copied.
    [[nodiscard]] virtual std::unique_ptr<Component> CloneComponent() const = 0;

    // Starts a routine on this component: it runs at once up to its first wait. A routine cannot
    // start on an inactive object (warning, handle is invalid).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed and repeating calls on the scaled clock; they run while the component is disabled
    // and end with the component.
    InvokeHandle Invoke(std::function<void()> call, float delaySeconds);
    InvokeHandle InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatSeconds);
    void CancelInvoke(InvokeHandle handle);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking() const;

    // Engine callbacks; public so that the engine and the physics and render layers can reach them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Physics::Collider& /*other*/) {}
    virtual void OnTriggerExit(Physics::Collider& /*other*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awakened = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    // Slots in the engine's Update / LateUpdate / FixedUpdate lists; -1 when not listed.
    int32_t _slot[3] = {-1, -1, -1};
};

namespace Detail {
template <class T>
std::unique_ptr<Component> CloneOf(const T& original) {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_unique<T>(original);
    } else {
        return nullptr;
    }
}
}  // namespace Detail

}  // namespace Platform

// Declares the engine-facing identity of a component type: its name, how to copy it and which
// per-frame callbacks it overrides.
#define IRONVALE_COMPONENT(Type, Base)                                                                \
    using Super = Base;                                                                               \
    static constexpr std::string_view StaticTypeName = #Type;                                         \
    [[nodiscard]] std::string_view TypeName() const override { return StaticTypeName; }               \
    [[nodiscard]] std::unique_ptr<::Platform::Component> CloneComponent() const override {            \
        return ::Platform::Detail::CloneOf<Type>(*this);                                              \
    }                                                                                                 \
    [[nodiscard]] uint32_t FrameCallbacks() const override {                                          \
        using Plain = void (::Platform::Component::*)();                                              \
        uint32_t bits = 0;                                                                            \
        if (!std::is_same_v<decltype(&Type::Update), Plain>) bits |= ::Platform::CallsUpdate;         \
        if (!std::is_same_v<decltype(&Type::LateUpdate), Plain>) bits |= ::Platform::CallsLateUpdate; \
        if (!std::is_same_v<decltype(&Type::FixedUpdate), Plain>) bits |= ::Platform::CallsFixedUpdate; \
        return bits;                                                                                  \
    }
