#pragma once
// Deactivated copies of one template. A copy is free exactly while it is not active in the
// hierarchy; the pool grows by one when every copy is in use and never destroys any.

#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace Ironvale {

class Pool {
public:
    // Makes max(1, count) switched-off copies of `sample` under `objectsParent`.
    void Initialize(uint32_t count, Platform::GameObject* sample, Platform::Transform* objectsParent);
    // The first free copy, else a new one (switched off; the caller switches it on). Null only
    // when the pool has nothing to copy from.
    [[nodiscard]] Platform::GameObject* GetObject();

    [[nodiscard]] size_t Size() const { return _objects.size(); }

private:
    Platform::GameObject* CreateCopy(const Platform::GameObject& sample);

    std::vector<Platform::Ref<Platform::GameObject>> _objects;
    Platform::Ref<Platform::Transform> _objectsParent;
};

}  // namespace Ironvale
