/*
 * Holds the layer names and the tag list, each as per-thread state that is filled with the
 * built-in entries on first use. Names defined on one thread are therefore not seen by another.
 * LayerMask builds its bits through the layer name lookup, so names have to be set before a mask
 * is made from them.
 */
#include "platform/core/layers.h"

#include <algorithm>

#include "platform/core/log.h"

namespace Platform {

namespace {
std::array<std::string, Layers::Count>& LayerNames() {
    thread_local std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        n[2] = "Ignore Raycast";
        n[5] = "UI";
        return n;
    }();
    return names;
}

std::vector<std::string>& TagList() {
    thread_local std::vector<std::string> tags{"Untagged", "MainCamera"};
    return tags;
}
}  // namespace

int32_t Layers::NameToLayer(std::string_view name) {
    const auto& names = LayerNames();
    // Unnamed slots are skipped, so an empty name gives -1 rather than 1; if two layers share a
    // name, the lower number wins.
    for (int32_t i = 0; i < Count; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int32_t layer) {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (layer < 0 || layer >= Count) return none;
    return LayerNames()[static_cast<size_t>(layer)];
}

void Layers::SetName(int32_t layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        Log::Error(Format("Layers: layer {0} is out of range 0..31", layer));
        return;
    }
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() {
    auto& names = LayerNames();
    names.fill({});
    names[0] = "Default";
    names[2] = "Ignore Raycast";
    names[5] = "UI";
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int32_t layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning(Format("LayerMask: no layer is named '{0}'", name));
            continue;
        }
        // "Default" and "UI" set bits 0 and 5, which gives 1 | 32 = 33; repeating a name changes
        // nothing.
        mask.Value |= 1u << layer;
    }
    return mask;
}

bool Tags::IsDefined(std::string_view tag) {
    const auto& tags = TagList();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void Tags::Define(std::string tag) {
    if (!IsDefined(tag)) TagList().push_back(std::move(tag));
}

// This is the live list, so a later Define or Reset on the same thread shows through the
// reference.
const std::vector<std::string>& Tags::All() { return TagList(); }

void Tags::Reset() { TagList() = {"Untagged", "MainCamera"}; }

}  // namespace Platform
