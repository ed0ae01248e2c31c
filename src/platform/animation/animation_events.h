#pragma once
// Animation events call a method by name on the components of the animator's object. A component
// type makes a method callable that way with one line at global scope in its .cpp:
//
//     IRONVALE_ANIMATION_EVENT(Gameplay::AnimationEventsListener, ThisUnitAttackHit)
//
// The method takes no arguments and returns nothing. It is called on every enabled component of
// the animator's object that registered that name (a base class's registration serves derived
// types too); an event that no component takes logs one warning per animator and name.

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/component.h"

namespace Platform {
class GameObject;
}

namespace Platform::Animation {

class AnimationEvents {
public:
    // Makes `method` of T callable by `function`; registering the same type and name again is ignored.
    template <class T>
    static bool Register(std::string_view function, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call methods of components");
        return Add(function, typeid(T), [method](Component& component) {
            auto* target = dynamic_cast<T*>(&component);
            if (target == nullptr) return false;
            (target->*method)();
            return true;
        });
    }

    // Calls `function` on the enabled components of `object`; false when none has it.
    static bool Dispatch(GameObject& object, std::string_view function);
    // Whether some component type registered `function`.
    [[nodiscard]] static bool IsKnown(std::string_view function);

private:
    using Handler = std::function<bool(Component&)>;
    static bool Add(std::string_view function, const std::type_info& type, Handler handler);
};

}  // namespace Platform::Animation

#define IRONVALE_ANIMATION_EVENT_CONCAT_INNER(a, b) a##b
#define IRONVALE_ANIMATION_EVENT_CONCAT(a, b) IRONVALE_ANIMATION_EVENT_CONCAT_INNER(a, b)
#define IRONVALE_ANIMATION_EVENT(Type, Method)                                                                 \
    [[maybe_unused]] static const bool IRONVALE_ANIMATION_EVENT_CONCAT(ironvaleAnimationEvent_, __COUNTER__) = \
        ::Platform::Animation::AnimationEvents::Register<Type>(#Method, &Type::Method);
