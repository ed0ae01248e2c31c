/*
 * Describes the identifier-to-prefab table to the reflector and looks entries up in it.
 */
#include "level_objects/prefabs_by_guid_map.h"

namespace Ironvale {

void PrefabsByGuidMap::PrefabInfo::Reflect(Platform::Reflector& r) {
    r.Field("prefab", &PrefabInfo::prefab);
    r.Field("initialPoolSize", &PrefabInfo::initialPoolSize);
}

void PrefabsByGuidMap::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("PrefabsMap", &PrefabsByGuidMap::_prefabsMap);
}

// The optional is filled on both paths, so it does not tell whether the identifier was found;
// check the prefab instead. PoolManager relies on this.
std::optional<PrefabsByGuidMap::PrefabInfo> PrefabsByGuidMap::GetPrefabInfoByGuid(const Platform::Guid& guid) const {
    auto it = _prefabsMap.find(guid);
    if (it == _prefabsMap.end()) return PrefabInfo{};
    return it->second;
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::PrefabsByGuidMap)
