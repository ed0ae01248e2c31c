#pragma once
// One subscriber of a global event. Two callbacks are equal when they are the same function on the
// same object, so Unsubscribe finds what Subscribe added. A callback on an engine object holds it
// weakly: once the object is destroyed the callback does nothing, so a forgotten unsubscribe
// cannot reach freed memory.

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::GlobalEvents {

class GlobalEventCallback {
public:
    GlobalEventCallback() = default;

    // A free function; equal to another callback of the same function.
    static GlobalEventCallback Of(void (*function)()) {
        GlobalEventCallback c;
        c._run = [function] { function(); };
        c._identity = reinterpret_cast<const void*>(function);
        c._method = &typeid(void (*)());
        return c;
    }

    // A method on an object; equal to another callback of the same method on the same object.
    template <class C>
    static GlobalEventCallback Of(C* object, void (C::*method)()) {
        GlobalEventCallback c;
        if constexpr (std::is_base_of_v<Platform::Object, C>) {
            Platform::Ref<C> weak(object);
            c._run = [weak, method] {
                if (C* alive = weak.Get()) (alive->*method)();
            };
        } else {
            c._run = [object, method] { (object->*method)(); };
        }
        c._identity = object;
        c._method = &typeid(C);
        static_assert(sizeof(method) <= sizeof(c._methodBytes));
        std::memcpy(c._methodBytes, &method, sizeof(method));
        return c;
    }

    // Any callable; equal only to copies of this callback (the identity is a token made here).
    static GlobalEventCallback Of(std::function<void()> run) {
        GlobalEventCallback c;
        auto token = std::make_shared<char>();
        c._identity = token.get();
        c._token = std::move(token);
        c._run = std::move(run);
        c._method = &typeid(std::function<void()>);
        return c;
    }

    void operator()() const {
        if (_run) _run();
    }

    [[nodiscard]] bool operator==(const GlobalEventCallback& other) const {
        return _identity == other._identity && _method == other._method &&
               std::memcmp(_methodBytes, other._methodBytes, sizeof(_methodBytes)) == 0;
    }

private:
    struct Probe {
        virtual ~Probe() = default;
        void Method();
    };

    std::function<void()> _run;
    const void* _identity = nullptr;
    const std::type_info* _method = nullptr;
    alignas(void*) unsigned char _methodBytes[2 * sizeof(void (Probe::*)())] = {};
    std::shared_ptr<char> _token;
};

}  // namespace Keystack::Systems::GlobalEvents
