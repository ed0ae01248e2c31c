#pragma once
// Holds the level's extra player spawn points: switched-off points below this object that the
// extra-unit booster switches on during a level. Each one, once on, creates its unit before its
// own first frame like any other spawn point.

#include <vector>

#include "level_objects/unit_spawn_point.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace Ironvale {

class AdditionalDummiesParent final : public Platform::Component {
public:
    IRONVALE_COMPONENT(AdditionalDummiesParent, Platform::Component)

    // How long the effect shown on each switched-on point lives (scaled seconds).
    static constexpr float ToggleVfxLifetime = 3.f;

    // The points still waiting to be switched on, in hierarchy order; empty once toggled.
    [[nodiscard]] const std::vector<Platform::Ref<UnitSpawnPoint>>& AdditionalDummySpawnPoints() const {
        return _additionalDummySpawnPoints;
    }

    // Switches every collected point on, each with its own copy of `vfxPrefab` (null: none), then
    // forgets them, so a second call does nothing.
    void Toggle(const Platform::GameObject* vfxPrefab);

protected:
    void Start() override;

private:
    std::vector<Platform::Ref<UnitSpawnPoint>> _additionalDummySpawnPoints;
};

}  // namespace Ironvale
