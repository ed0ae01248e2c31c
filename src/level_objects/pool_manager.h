#pragma once
// Hands out pooled copies of templates by their SceneObjectGuid. Pools for the table's entries
// with a non-zero size are built when the manager wakes; any other identifier gets a one-copy
// pool on its first request (with a warning).

#include <cstdint>
#include <map>
#include <memory>

#include "level_objects/pool.h"
#include "level_objects/prefabs_by_guid_map.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Ironvale {

class PoolManager final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PoolManager, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    struct PoolPart {
        Platform::Ref<Platform::GameObject> prefab;
        uint32_t currentPoolSize = 0;
        std::shared_ptr<Pool> pool = std::make_shared<Pool>();
    };

    // The manager that woke last; null once it is gone.
    [[nodiscard]] static PoolManager* Instance() { return _instance.Get(); }

    // A switched-on copy at `position` with `rotation`; null when the identifier has no template.
    Platform::GameObject* GetObject(const Platform::Guid& prefabGuid, const Platform::Vector3& position,
                                    const Platform::Quaternion& rotation);

    [[nodiscard]] const std::map<Platform::Guid, PoolPart>& Pools() const { return _pools; }

    // Editor-set.
    Platform::Ref<PrefabsByGuidMap> prefabsByGuidMap;

protected:
    void Awake() override;

private:
    std::map<Platform::Guid, PoolPart> _pools;
    static inline thread_local Platform::Ref<PoolManager> _instance;
};

}  // namespace Ironvale
