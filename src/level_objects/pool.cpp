/*
 * Fills a list with switched-off copies of a sample, hands out the first inactive one and grows
 * when all are active. Initialize has to come first, as it sets the parent and makes the starting
 * copies. The sample itself is not kept, so growth clones a copy already in the list.
 */
#include "level_objects/pool.h"

#include <algorithm>
#include <string>

#include "framework/debug_system.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"

namespace Ironvale {

using Keystack::Systems::Debugging::DebugSystem;

void Pool::Initialize(uint32_t count, Platform::GameObject* sample, Platform::Transform* objectsParent) {
    const std::string name = sample != nullptr ? sample->Name() : std::string();
    DebugSystem::Log("[POOL] Pool " + name + " init start");
    // Drops the references only; copies from an earlier call are not destroyed here, just no
    // longer handed out.
    _objects.clear();
    _objectsParent = objectsParent;
    if (sample == nullptr) {
        // An identifier missing from the template table: nothing to copy, every request answers null.
        Platform::Log::Error("[POOL] Pool has no template to copy");
    } else {
        // A count of 0 still makes one copy, because GetObject can grow only from a living one.
        const uint32_t copies = std::max<uint32_t>(1, count);
        _objects.reserve(copies);
        for (uint32_t i = 0; i < copies; ++i) CreateCopy(*sample);
    }
    DebugSystem::Log("[POOL] Pool " + name + " init finish");
}

Platform::GameObject* Pool::GetObject() {
    // Remembers the first living copy, busy or not, as the model for growth. With the entries
    // destroyed, active, active, the second is cloned and Size() goes from 3 to 4.
    Platform::GameObject* first = nullptr;
    for (const auto& ref : _objects) {
        Platform::GameObject* copy = ref.Get();
        if (copy == nullptr) continue;  // destroyed by someone else; never handed out again
        if (first == nullptr) first = copy;
        if (!copy->ActiveInHierarchy()) return copy;
    }
    if (first == nullptr) {
        Platform::Log::Error("[POOL] Pool has no copy left to grow from");
        return nullptr;
    }
    return CreateCopy(*first);
}

Platform::GameObject* Pool::CreateCopy(const Platform::GameObject& sample) {
    Platform::GameObject& copy = Platform::Object::Instantiate(sample, _objectsParent.Get(), true);
    // Restores the sample's name, so a copy cloned from another copy still carries the template's
    // name.
    copy.SetName(sample.Name());
    // Waiting copies keep their pose still until they are used.
    if (auto* animator = copy.GetComponent<Platform::Animation::Animator>()) animator->StartPlayback();
    copy.SetActive(false);
    _objects.emplace_back(&copy);
    return &copy;
}

}  // namespace Ironvale
