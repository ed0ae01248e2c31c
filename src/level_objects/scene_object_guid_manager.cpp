/*
 * Maps each identifier to its object and to the callbacks waiting on it, in one registry per
 * thread. An entry is made either by Add or by a search that comes first; a later Add then fills
 * the waiting entry and tells the searchers. Remove ends the entry together with its callbacks,
 * while Cleanup drops everything without calling any of them.
 */
#include "level_objects/scene_object_guid_manager.h"

#include <algorithm>

#include "level_objects/scene_object_guid.h"
#include "platform/core/engine_state.h"

namespace Ironvale {

namespace {
// Which object holds which identifier is this thread's engine's business, and ends with it.
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { SceneObjectGuidManager::Cleanup(); });
}  // namespace

SceneObjectGuidManager& SceneObjectGuidManager::Instance() {
    thread_local std::unique_ptr<SceneObjectGuidManager> instance;
    if (!instance) instance = std::make_unique<SceneObjectGuidManager>();
    return *instance;
}

bool SceneObjectGuidManager::Add(SceneObjectGuid& sceneObjectGuid) {
    SceneObjectGuidManager& self = Instance();
    if (self._addLocked) return true;
    Platform::GameObject* object = &sceneObjectGuid.GetGameObject();
    auto it = self._guidToObjectMap.find(sceneObjectGuid.GetGuid());
    if (it == self._guidToObjectMap.end()) {
        self._guidToObjectMap[sceneObjectGuid.GetGuid()].GameObj = object;
        return true;
    }
    Platform::GameObject* held = it->second.GameObj.Get();
    // An entry whose object reads null is taken over. The same object may also register again,
    // which runs the added callbacks once more.
    if (held != nullptr && held != object) return false;
    it->second.GameObj = object;
    // Copied first: a callback may search again and grow the list.
    const std::vector<AddedCallback> callbacks = it->second.OnObjectAdded;
    for (const AddedCallback& callback : callbacks) callback(object);
    return true;
}

void SceneObjectGuidManager::Remove(const Platform::Guid& guid) {
    SceneObjectGuidManager& self = Instance();
    auto it = self._guidToObjectMap.find(guid);
    if (it == self._guidToObjectMap.end()) return;
    // The callbacks are moved out and the entry erased before they run, so a callback that
    // searches for the same identifier starts a new waiting entry. The identifier joins the
    // removed list only after them.
    const std::vector<RemovedCallback> callbacks = std::move(it->second.OnObjectRemoved);
    self._guidToObjectMap.erase(it);
    for (const RemovedCallback& callback : callbacks) callback();
    if (std::find(self._removedObjects.begin(), self._removedObjects.end(), guid) == self._removedObjects.end())
        self._removedObjects.push_back(guid);
}

Platform::GameObject* SceneObjectGuidManager::SearchObjectByGUID(const Platform::Guid& guid,
                                                                 AddedCallback onAddCallback,
                                                                 RemovedCallback onRemoveCallback) {
    // Indexing creates the entry when there is none, even for a search without callbacks. An added
    // callback is not called for an object already there; the caller gets that object as the
    // result.
    ObjectWithGuid& entry = Instance()._guidToObjectMap[guid];
    if (onAddCallback) entry.OnObjectAdded.push_back(std::move(onAddCallback));
    if (onRemoveCallback) entry.OnObjectRemoved.push_back(std::move(onRemoveCallback));
    return entry.GameObj.Get();
}

const std::vector<Platform::Guid>& SceneObjectGuidManager::GetRemovedGUIDs() { return Instance()._removedObjects; }

void SceneObjectGuidManager::Cleanup() {
    SceneObjectGuidManager& self = Instance();
    self._guidToObjectMap.clear();
    self._removedObjects.clear();
    self._addLocked = false;
}

// Holds until Cleanup; searches and removals still work meanwhile.
void SceneObjectGuidManager::LockAfterSceneLoaded() { Instance()._addLocked = true; }

}  // namespace Ironvale
