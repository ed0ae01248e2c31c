/*
 * Holds copies of a template and hands out the first one that is not active. The constructor and
 * GetObject both make copies through CreateObject, which appends them to _objectsList. A copy
 * becomes free again simply by being switched off; no call marks it as used or returned.
 */
#include "level_objects/objects_pool.h"

#include <utility>

#include "platform/core/log.h"

namespace Keystack::Miscellaneous {

ObjectsPool::ObjectsPool(Platform::GameObject* prefab, int initCount, bool expandable,
                         Platform::Transform* parentTransform, std::string objectName)
    : _expandable(expandable), _prefabObject(prefab) {
    const std::string prefabName = prefab != nullptr ? prefab->Name() : std::string();
    // The name takes the pool count before it is raised below, so the first pool on a thread is
    // number 0. The counter is thread_local, so each thread numbers its own pools.
    Platform::GameObject& parent =
        Platform::GameObject::Create("Pool_" + std::to_string(s_totalPoolsCount) + "_" + prefabName, parentTransform);
    _parentObject = &parent.GetTransform();
    if (prefab == nullptr) Platform::Log::Error("[OBJPOOL] Pool made without a template; it stays empty");
    for (int i = 0; i < initCount && prefab != nullptr; ++i) CreateObject(objectName);
    ++s_totalPoolsCount;
}

// With autoActivate false the copy still counts as free, so a second call before the caller
// switches it on returns the same object.
Platform::GameObject* ObjectsPool::GetObject(bool autoActivate) {
    for (const auto& ref : _objectsList) {
        Platform::GameObject* object = ref.Get();
        if (object == nullptr || object->ActiveInHierarchy()) continue;
        if (autoActivate) object->SetActive(true);
        return object;
    }
    if (!_expandable) return nullptr;
    // Copies made by growing get no objectName and keep the name Instantiate gave them.
    Platform::GameObject* object = CreateObject({});
    if (object != nullptr && autoActivate) object->SetActive(true);
    return object;
}

Platform::GameObject* ObjectsPool::At(int index) const {
    if (index < 0 || index >= static_cast<int>(_objectsList.size())) {
        Platform::Log::Error(Platform::Format("[OBJPOOL] No copy at index |{0}|", index));
        return nullptr;
    }
    return _objectsList[static_cast<size_t>(index)].Get();
}

// Swaps the reference only: the count stays, the former copy is not destroyed, and the new object
// is neither moved under the parent nor switched off. A null leaves a slot that GetObject skips.
void ObjectsPool::Set(int index, Platform::GameObject* object) {
    if (index < 0 || index >= static_cast<int>(_objectsList.size())) {
        Platform::Log::Error(Platform::Format("[OBJPOOL] No copy at index |{0}|", index));
        return;
    }
    _objectsList[static_cast<size_t>(index)] = object;
}

// Returns null once the template is gone, so even an expandable pool can then fail to grow.
Platform::GameObject* ObjectsPool::CreateObject(const std::string& objectName) {
    const Platform::GameObject* prefab = _prefabObject.Get();
    if (prefab == nullptr) return nullptr;
    Platform::GameObject& copy = Platform::Object::Instantiate(*prefab, _parentObject.Get());
    // The count is read before it goes up, so names run from "_0".
    if (!objectName.empty()) copy.SetName(objectName + "_" + std::to_string(_count));
    copy.SetActive(false);
    _objectsList.emplace_back(&copy);
    ++_count;
    return &copy;
}

}  // namespace Keystack::Miscellaneous
