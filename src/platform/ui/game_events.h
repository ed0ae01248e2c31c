#pragma once
// String-named messages between code and screens ("LevelStarted", "RestartLevel", …).

#include <string>
#include <string_view>
#include <functional>

#include "platform/core/event.h"

namespace Platform::UI {

class GameEvents {
public:
    using Handler = std::function<void(const std::string&)>;

    // Delivers `name` to every listener, synchronously, in the order they started listening.
    static void Send(std::string_view name);
    // Hears every game event; filter by name in the handler. An engine object stops hearing
    // once it is destroyed, whether it unlistens or not.
    static Subscription Listen(const Object* owner, Handler handler);
    static Subscription Listen(const void* owner, Handler handler);
    // Hears only `name`.
    static Subscription Listen(const Object* owner, std::string name, std::function<void()> handler);
    static Subscription Listen(const void* owner, std::string name, std::function<void()> handler);
    static void Unlisten(Subscription subscription);
    static void UnlistenAll(const void* owner);
    [[nodiscard]] static size_t ListenerCount();
};

}  // namespace Platform::UI
