/*
 * Keeps one optional callback list per event type and runs it synchronously. Initialize creates
 * the lists; Subscribe, Unsubscribe and Invoke then find theirs through ListOf, so a subscription
 * made before Initialize is refused with an error. Invoke keeps its type on the shared _running
 * stack while its callbacks run, and a nested Invoke checks that stack to stop a cycle.
 * ClearAllEvents drops the lists but keeps the entries, so a later Subscribe can start a list
 * again.
 */
#include "framework/global_events_system.h"

#include <algorithm>

#include "framework/debug_system.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Keystack::Systems::GlobalEvents {

namespace {
using Debugging::DebugSystem;

// Seeds each list in Initialize, so a fresh list counts one callback, not zero.
void DoNothing() {}
}  // namespace

const char* GlobalEventsSystem::TypeName(GlobalEventType type) {
    for (const auto& [value, name] : Platform::EnumNames<GlobalEventType>::Values)
        if (value == type) return name.data();
    return "?";
}

void GlobalEventsSystem::Initialize() {
    // Built once: a binding layer that woke first may have built it already and subscribed.
    if (!events.empty()) return;
    for (const auto& entry : Platform::EnumNames<GlobalEventType>::Values)
        events.emplace_back(entry.first, std::vector<GlobalEventCallback>{GlobalEventCallback::Of(&DoNothing)});
}

GlobalEventsSystem::List* GlobalEventsSystem::ListOf(GlobalEventType type) {
    for (auto& [t, list] : events)
        if (t == type) return &list;
    return nullptr;
}

void GlobalEventsSystem::Subscribe(GlobalEventType type, GlobalEventCallback callback) {
    DebugSystem::Log(Platform::Format("GlobalEventsSystem - Subscribe ({0})", TypeName(type)));
    List* list = ListOf(type);
    if (list == nullptr) {
        Platform::Log::Error(Platform::Format(
            "GlobalEventsSystem - Subscribe ({0}) before the hub was initialized; not subscribed", TypeName(type)));
        return;
    }
    // After ClearAllEvents the entry is still there without a list. The new list does not get
    // DoNothing back, so the count after this Subscribe is 1, where a freshly initialized list
    // would give 2.
    if (!*list) list->emplace();
    (*list)->push_back(std::move(callback));
}

void GlobalEventsSystem::Unsubscribe(GlobalEventType type, const GlobalEventCallback& callback) {
    DebugSystem::Log(Platform::Format("GlobalEventsSystem - Unsubscribe ({0})", TypeName(type)));
    List* list = ListOf(type);
    if (list == nullptr || !*list) return;
    auto& callbacks = **list;
    const auto found = std::find(callbacks.rbegin(), callbacks.rend(), callback);
    // A reverse iterator's base() lies one place after its element, hence the step forward first.
    // In [A, B, A], removing A finds index 2, and next(found).base() points at index 2 too,
    // leaving [A, B].
    if (found != callbacks.rend()) callbacks.erase(std::next(found).base());
}

void GlobalEventsSystem::Invoke(GlobalEventType type) {
    DebugSystem::Log(Platform::Format("GlobalEventsSystem - Invoke Global Event ({0})", TypeName(type)));
    // If a callback of A raises B and a callback of B raises A, _running is [A, B] and the chain
    // reads "A -> B -> A". Types below the repeated one are left out, so the same loop entered
    // from some outer event C gives the same text and is not reported again.
    if (std::find(_running.begin(), _running.end(), type) != _running.end()) {
        std::string chain;
        for (auto it = std::find(_running.begin(), _running.end(), type); it != _running.end(); ++it)
            chain.append(TypeName(*it)).append(" -> ");
        chain.append(TypeName(type));
        if (_reportedCycles.insert(chain).second)
            Platform::Log::Error(Platform::Format(
                "GlobalEventsSystem - Cycle |{0}|: {1} is raised again while its callbacks run; the inner raise is "
                "stopped",
                chain, TypeName(type)));
        return;
    }
    List* list = ListOf(type);
    if (list == nullptr || !*list) return;
    // Pushed only after the early returns, so that Leave's pop always matches a push. A type left
    // on the stack would make every later Invoke of it look like a cycle.
    _running.push_back(type);
    struct Leave {
        std::vector<GlobalEventType>& Running;
        ~Leave() { Running.pop_back(); }
    } leave{_running};  // also when a callback throws
    // A copy: a callback may subscribe or unsubscribe while the list runs.
    const std::vector<GlobalEventCallback> callbacks = **list;
    // A callback added during this loop first runs at a later Invoke, and one removed during it
    // still runs this time.
    for (const GlobalEventCallback& callback : callbacks) callback();
}

void GlobalEventsSystem::ClearAllEvents() {
    // The entries themselves must stay: ListOf needs them, and Initialize does nothing while
    // events is not empty.
    for (auto& [type, list] : events) list.reset();
}

std::optional<size_t> GlobalEventsSystem::CallbackCount(GlobalEventType type) const {
    for (const auto& [t, list] : events)
        if (t == type && list) return list->size();
    // None is not the same as 0: a Subscribe and a matching Unsubscribe after ClearAllEvents leave
    // an empty list, which counts 0.
    return std::nullopt;
}

void GlobalEventsSystem::OnDestroy() { ClearAllEvents(); }

}  // namespace Keystack::Systems::GlobalEvents

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::GlobalEvents::GlobalEventsSystem)
