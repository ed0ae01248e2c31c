#pragma once
// Process-wide registry of live objects by their SceneObjectGuid, with waiting searches: a search
// for an identifier nobody holds yet is told when its object registers.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"

namespace Ironvale {

class SceneObjectGuid;

class SceneObjectGuidManager {
public:
    using AddedCallback = std::function<void(Platform::GameObject*)>;
    using RemovedCallback = std::function<void()>;

    struct ObjectWithGuid {
        Platform::Ref<Platform::GameObject> GameObj;  // null for a search still waiting
        std::vector<AddedCallback> OnObjectAdded;
        std::vector<RemovedCallback> OnObjectRemoved;
    };

    // False when another live object already holds the identifier; true (and nothing done)
    // while registration is locked.
    [[nodiscard]] static bool Add(SceneObjectGuid& sceneObjectGuid);
    // Tells the entry's removal callbacks, drops the entry and lists the identifier once.
    static void Remove(const Platform::Guid& guid);
    // The registered object, or null; the callbacks (those given) join the entry either way.
    [[nodiscard]] static Platform::GameObject* SearchObjectByGUID(const Platform::Guid& guid,
                                                                 AddedCallback onAddCallback = nullptr,
                                                                 RemovedCallback onRemoveCallback = nullptr);
    [[nodiscard]] static const std::vector<Platform::Guid>& GetRemovedGUIDs();
    // Forgets every entry and removed identifier and unlocks.
    static void Cleanup();
    static void LockAfterSceneLoaded();

private:
    static SceneObjectGuidManager& Instance();

    std::map<Platform::Guid, ObjectWithGuid> _guidToObjectMap;
    std::vector<Platform::Guid> _removedObjects;
    bool _addLocked = false;
};

}  // namespace Ironvale
