#include "level_objects/additional_dummies_parent.h"

#include "platform/core/transform.h"

namespace Ironvale {

void AdditionalDummiesParent::Start() {
    _additionalDummySpawnPoints.clear();
    // Only points switched off themselves: one that is merely under a switched-off parent is not
    // an extra unit waiting for the booster.
    for (UnitSpawnPoint* point : GetGameObject().GetComponentsInChildren<UnitSpawnPoint>(true))
        if (!point->GetGameObject().ActiveSelf()) _additionalDummySpawnPoints.emplace_back(point);
}

void AdditionalDummiesParent::Toggle(const Platform::GameObject* vfxPrefab) {
    if (_additionalDummySpawnPoints.empty()) return;
    for (const auto& ref : _additionalDummySpawnPoints) {
        UnitSpawnPoint* point = ref.Get();
        if (point == nullptr) continue;
        point->GetGameObject().SetActive(true);
        if (vfxPrefab != nullptr) {
            Platform::GameObject& vfx = Instantiate(*vfxPrefab, &point->GetTransform());
            Destroy(vfx, ToggleVfxLifetime);
        }
    }
    _additionalDummySpawnPoints.clear();
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::AdditionalDummiesParent)
