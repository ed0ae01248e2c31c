#pragma once
// The framework's event hub: every GlobalEventType has an ordered list of callbacks, run
// synchronously by Invoke. A callback that raises another event nests that Invoke inside this one.
//
// Guard: an event type raised again while its own callbacks are still running (a binding that
// raises the event it listens to, directly or through a chain) would recurse for ever. Such an
// inner Invoke writes its usual line, runs nothing, and the chain is reported once as an error;
// the outer Invoke carries on with its next callback.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/global_event_callback.h"
#include "framework/global_event_type.h"
#include "framework/singleton.h"

namespace Keystack::Systems::GlobalEvents {

class GlobalEventsSystem final : public Miscellaneous::Singleton<GlobalEventsSystem> {
public:
    IRONVALE_COMPONENT(GlobalEventsSystem, Miscellaneous::Singleton<GlobalEventsSystem>)

    // Every type gets a list holding one shared do-nothing callback. Builds the map once; a second
    // call (the binding layer may have asked first) keeps what is subscribed.
    void Initialize() override;

    // Appends; the same callback may be present more than once.
    void Subscribe(GlobalEventType type, GlobalEventCallback callback);
    // Removes the most recently added equal callback; one that is not present changes nothing.
    void Unsubscribe(GlobalEventType type, const GlobalEventCallback& callback);
    // Runs the callbacks of `type` in the order they were added (see the guard above).
    void Invoke(GlobalEventType type);
    // Every list becomes none (the do-nothing callback goes too).
    void ClearAllEvents();

    // Callbacks in the list of `type` (the do-nothing one included); none before Initialize or
    // after ClearAllEvents.
    [[nodiscard]] std::optional<size_t> CallbackCount(GlobalEventType type) const;

    [[nodiscard]] static const char* TypeName(GlobalEventType type);

protected:
    void OnDestroy() override;

private:
    using List = std::optional<std::vector<GlobalEventCallback>>;
    [[nodiscard]] List* ListOf(GlobalEventType type);

    std::vector<std::pair<GlobalEventType, List>> events;  // in value order, once Initialize ran
    std::vector<GlobalEventType> _running;                // the Invoke chain now running, outermost first
    std::set<std::string> _reportedCycles;
};

}  // namespace Keystack::Systems::GlobalEvents
