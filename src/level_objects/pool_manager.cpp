/*
 * Keeps one Pool per prefab identifier and hands out copies already placed and switched on. Awake
 * publishes the manager and builds the pools the table asks for; GetObject looks the pool up,
 * builds it if there is none, then readies a copy. The pools' copies are made under the manager's
 * own transform.
 */
#include "level_objects/pool_manager.h"

#include "framework/debug_system.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"

namespace Ironvale {

using Keystack::Systems::Debugging::DebugSystem;

void PoolManager::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("prefabsByGuidMap", &PoolManager::prefabsByGuidMap);
}

void PoolManager::Awake() {
    DebugSystem::Log("[POOLMANAGER] Awake");
    // Set before the table check, so Instance() answers even without a table; requests then end in
    // empty pools and null.
    _instance = this;
    _pools.clear();
    const PrefabsByGuidMap* map = prefabsByGuidMap.Get();
    if (map == nullptr) {
        Platform::Log::Error("[POOLMANAGER] Prefab list is not set");
        return;
    }
    for (const auto& [guid, info] : map->PrefabsMap()) {
        // Entries of size 0 are left to GetObject, which builds their pool on first request.
        if (info.initialPoolSize == 0) continue;
        DebugSystem::Log(Platform::Format("[POOLMANAGER] Initialize guid |{0}| prefab exists |{1}| initialPoolSize |{2}|",
                                          guid.ToString(), info.prefab.Get() != nullptr ? "True" : "False",
                                          info.initialPoolSize));
        PoolPart part;
        part.prefab = info.prefab;
        part.currentPoolSize = info.initialPoolSize;
        part.pool->Initialize(info.initialPoolSize, info.prefab.Get(), &GetTransform());
        _pools.emplace(guid, std::move(part));
    }
}

Platform::GameObject* PoolManager::GetObject(const Platform::Guid& prefabGuid, const Platform::Vector3& position,
                                             const Platform::Quaternion& rotation) {
    auto it = _pools.find(prefabGuid);
    if (it == _pools.end()) {
        Platform::Log::Warning(Platform::Format("[OBJPOOL] No pool found by prefab guid |{0}| ", prefabGuid.ToString()));
        PoolPart part;
        // The result is dereferenced unchecked because the lookup fills it for unknown identifiers
        // too, with an empty prefab.
        if (const PrefabsByGuidMap* map = prefabsByGuidMap.Get()) part.prefab = map->GetPrefabInfoByGuid(prefabGuid)->prefab;
        // The size is still 0 here, which Initialize turns into one copy. A pool without a
        // template is stored as well, so the missing-pool warning comes once per identifier, while
        // later requests log the pool's own error and return null.
        part.pool->Initialize(part.currentPoolSize, part.prefab.Get(), &GetTransform());
        it = _pools.emplace(prefabGuid, std::move(part)).first;
    }
    Platform::GameObject* copy = it->second.pool->GetObject();
    if (copy == nullptr) return nullptr;
    // The pose is set before switching on, so code that runs on enabling already sees the final
    // position and rotation.
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    copy->SetActive(true);
    // Switching on ends playback only for a copy that was ever on before; one made from a template
    // that was off would stand still for good.
    if (auto* animator = copy->GetComponent<Platform::Animation::Animator>()) animator->StopPlayback();
    return copy;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PoolManager)
