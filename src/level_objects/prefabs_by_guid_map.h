#pragma once
// Which template each pool identifier stands for, and how many copies to make in advance.

#include <cstdint>
#include <map>
#include <optional>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"

namespace Ironvale {

class PrefabsByGuidMap final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(PrefabsByGuidMap, Platform::SettingsAsset)

    struct PrefabInfo {
        Platform::Ref<Platform::GameObject> prefab;
        uint32_t initialPoolSize = 0;

        static void Reflect(Platform::Reflector& r);
    };

    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] const std::map<Platform::Guid, PrefabInfo>& PrefabsMap() const { return _prefabsMap; }
    // Tools and tests fill the table through here.
    [[nodiscard]] std::map<Platform::Guid, PrefabInfo>& EditPrefabsMap() { return _prefabsMap; }

    // Always present: an unknown identifier answers no template and size 0.
    [[nodiscard]] std::optional<PrefabInfo> GetPrefabInfoByGuid(const Platform::Guid& guid) const;

private:
    std::map<Platform::Guid, PrefabInfo> _prefabsMap;
};

}  // namespace Ironvale
