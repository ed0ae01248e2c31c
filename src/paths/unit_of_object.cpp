/*
 * Asks the registry about the follower's own game object instead of the one passed in, so a child
 * part of a body resolves to the same unit as the body.
 */
#include "paths/unit_of_object.h"

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "paths/path_follower.h"
#include "platform/core/game_object.h"

namespace Ironvale {

std::shared_ptr<IUnit> UnitOfObject(const Platform::GameObject* object) {
    if (object == nullptr) return nullptr;
    const PathFollower* follower = PathFollower::FindAbove(object);
    LevelCore* core = LevelCore::Instance();
    if (follower == nullptr || core == nullptr) return nullptr;
    return core->UnitFabric().GetUnitBySceneObject(&follower->GetGameObject());
}

}  // namespace Ironvale
