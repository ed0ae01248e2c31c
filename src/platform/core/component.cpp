/*
 * Passes a component's requests on to the current Engine, which does the work for routines,
 * delayed calls, destruction and cloning. The component hands itself over as the owner of its
 * routines and calls. Name, tag and transform are read from its game object.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace Platform {

Component::~Component() = default;

// These accessors follow _gameObject unchecked, so the component must already be attached; a fresh
// clone is not.
Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
const std::string& Component::Name() const { return _gameObject->Name(); }
const std::string& Component::Tag() const { return _gameObject->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Without an active object only the flag changes, and the engine is not told.
    if (_gameObject != nullptr && _gameObject->ActiveInHierarchy() && !_destroyed) Engine::Current().Sync(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().StopRoutine(*this, handle); }
void Component::StopAllRoutines() { Engine::Current().StopAllRoutines(*this); }

InvokeHandle Component::Invoke(std::function<void()> call, float delaySeconds) {
    // A repeat interval of 0 marks a single call, which is why InvokeRepeating must refuse it.
    return Engine::Current().Invoke(*this, std::move(call), delaySeconds, 0.0);
}

InvokeHandle Component::InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatSeconds) {
    // Written as a negation so that NaN is refused along with zero and negative intervals.
    if (!(repeatSeconds > 0.f)) {
        Log::Error(Format("InvokeRepeating on '{0}': the repeat interval must be above 0, got {1}",
                          _gameObject->Path(), repeatSeconds));
        return {};
    }
    return Engine::Current().Invoke(*this, std::move(call), delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(InvokeHandle handle) { Engine::Current().CancelInvoke(*this, handle); }
void Component::CancelInvoke() { Engine::Current().CancelInvokes(*this); }
bool Component::IsInvoking() const { return Engine::Current().IsInvoking(*this); }

// ---- Object statics live here with the engine they reach.

void Object::Destroy(Object* object, float delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
void Object::DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void Object::DontDestroyOnLoad(Object* object) { Engine::Current().DontDestroyOnLoad(object); }

GameObject& Object::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    // The two null pointers mean that no position or rotation was given.
    return Engine::Current().Instantiate(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject& Object::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    // Points at the caller's arguments, which may be temporaries, so the addresses hold only
    // during this call.
    return Engine::Current().Instantiate(original, parent, true, &position, &rotation);
}

}  // namespace Platform
