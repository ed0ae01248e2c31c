/*
 * Carries string-named messages over one event bus per thread. Send invokes the bus directly, and
 * the Listen overloads subscribe to it, either for every message or through a wrapper that filters
 * by name. Listeners and senders must therefore share a thread to reach each other.
 */
#include "platform/ui/game_events.h"

#include "platform/core/object.h"
#include "platform/core/engine_state.h"

namespace Platform::UI {

namespace {
Event<const std::string&>& Bus() {
    thread_local Event<const std::string&> bus;
    return bus;
}

// The constant exists for its initialiser, which registers the bus clearing with the engine reset,
// so listeners do not carry over.
[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] { Bus().Clear(); });
}  // namespace

void GameEvents::Send(std::string_view name) {
    // Handlers take a std::string reference, and the copy also keeps the text valid if a handler
    // changes the storage behind the view.
    const std::string message(name);
    Bus().Invoke(message);
}

namespace {
// A template so that Owner keeps its static type and Subscribe picks the same overload, Object or
// void, as a direct call would.
template <class Owner>
Subscription ListenFor(const Owner* owner, std::string name, std::function<void()> handler) {
    return Bus().Subscribe(owner, [name = std::move(name), handler = std::move(handler)](const std::string& sent) {
        // An exact, case-sensitive comparison: a listener for "RestartLevel" ignores
        // "restartLevel".
        if (sent == name) handler();
    });
}
}  // namespace

Subscription GameEvents::Listen(const Object* owner, Handler handler) { return Bus().Subscribe(owner, std::move(handler)); }
Subscription GameEvents::Listen(const void* owner, Handler handler) { return Bus().Subscribe(owner, std::move(handler)); }

Subscription GameEvents::Listen(const Object* owner, std::string name, std::function<void()> handler) {
    return ListenFor(owner, std::move(name), std::move(handler));
}
Subscription GameEvents::Listen(const void* owner, std::string name, std::function<void()> handler) {
    return ListenFor(owner, std::move(name), std::move(handler));
}

void GameEvents::Unlisten(Subscription subscription) { Bus().Unsubscribe(subscription); }
void GameEvents::UnlistenAll(const void* owner) { Bus().UnsubscribeAll(owner); }
size_t GameEvents::ListenerCount() { return Bus().Count(); }

}  // namespace Platform::UI
