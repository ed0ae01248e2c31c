#include "platform/animation/animation_events.h"

#include <map>
#include <typeindex>
#include <vector>

#include "platform/core/game_object.h"

namespace Platform::Animation {

namespace {

struct Entry {
    std::type_index Type;
    std::function<bool(Component&)> Call;
};

// Filled by static initializers: a function-local static is ready whichever file registers first.
std::map<std::string, std::vector<Entry>, std::less<>>& Registry() {
    static std::map<std::string, std::vector<Entry>, std::less<>> registry;
    return registry;
}

}  // namespace

bool AnimationEvents::Add(std::string_view function, const std::type_info& type, Handler handler) {
    auto& entries = Registry()[std::string(function)];
    for (const Entry& e : entries)
        if (e.Type == std::type_index(type)) return true;
    entries.push_back({std::type_index(type), std::move(handler)});
    return true;
}

bool AnimationEvents::IsKnown(std::string_view function) { return Registry().find(function) != Registry().end(); }

bool AnimationEvents::Dispatch(GameObject& object, std::string_view function) {
    const auto found = Registry().find(function);
    if (found == Registry().end()) return false;
    const std::vector<Entry>& entries = found->second;
    bool taken = false;
    // By index and re-reading the size: a handler may add components to the object.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        Component* component = object.Components()[i].get();
        if (component == nullptr || !component->IsAlive() || !component->IsActiveAndEnabled()) continue;
        for (const Entry& entry : entries) {
            // One call per component, even when a base and a derived type both registered the name.
            if (entry.Call(*component)) {
                taken = true;
                break;
            }
        }
    }
    return taken;
}

}  // namespace Platform::Animation
