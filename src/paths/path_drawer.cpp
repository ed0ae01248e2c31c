#include "paths/path_drawer.h"

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "paths/level_field_input.h"
#include "paths/path_particles.h"
#include "paths/paths_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Ironvale {

void PathDrawer::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_particlePrefab", &PathDrawer::_particlePrefab);
}

void PathDrawer::Awake() {
    LevelFieldInput::OnFieldDragBegin.Subscribe(this, &PathDrawer::OnFieldDragBegin);
    LevelFieldInput::OnFieldDrag.Subscribe(this, &PathDrawer::OnFieldDrag);
}

void PathDrawer::OnDestroy() {
    LevelFieldInput::OnFieldDragBegin.UnsubscribeAll(this);
    LevelFieldInput::OnFieldDrag.UnsubscribeAll(this);
}

int32_t PathDrawer::UnitId() const {
    const LevelCore* core = LevelCore::Instance();
    if (core == nullptr) return 0;
    const std::shared_ptr<IUnit> unit = core->UnitFabric().GetUnitBySceneObject(&GetGameObject());
    return unit ? unit->Id() : 0;
}

bool PathDrawer::IsPathOwner() const {
    const LevelCore* core = LevelCore::Instance();
    if (core == nullptr) return false;
    const auto* paths = dynamic_cast<const PathsManager*>(core->PathsManager());
    if (paths == nullptr) return false;
    const int32_t unitId = UnitId();
    return unitId != 0 && paths->CurrentUnitId() == unitId;
}

void PathDrawer::OnFieldDragBegin(Platform::Vector3 /*point*/, int32_t draggedUnitId, bool /*continuePath*/) {
    // The path builder heard this drag first, so it already names the unit drawn for; when it
    // refused the drag it still names the unit of its last drawing. That alone would hand a drag
    // on another unit to this one (after the level ended): the drag must also be this unit's.
    _following = IsPathOwner() && draggedUnitId == UnitId();
    if (!_following) return;
    const Platform::GameObject* prefab = _particlePrefab.Get();
    if (prefab == nullptr) {
        Platform::Log::Error(Platform::Format("[PATHS] |{0}| has no _particlePrefab: no drag effect", GetGameObject().Path()));
        return;
    }
    const int32_t unitId = UnitId();
    Platform::GameObject& particle = Instantiate(*prefab, GetTransform().Parent());
    PathParticles* registry = nullptr;
    if (Platform::GameObject* holder = LevelCore::Instance()->PathParticles())
        registry = holder->GetComponent<PathParticles>();
    if (registry != nullptr) {
        registry->Add(unitId, particle);
    } else {
        // Without the level's registry this drawer replaces its own effect.
        Platform::Log::Warning(Platform::Format(
            "[PATHS] The level has no PathParticles: the drag effect of unit |{0}| is not registered", unitId));
        if (Platform::GameObject* old = _particle.Get()) Destroy(old);
    }
    _particle = &particle;
}

void PathDrawer::OnFieldDrag(Platform::Vector3 point) {
    Platform::GameObject* particle = _particle.Get();
    if (particle == nullptr || !_following || !IsPathOwner()) return;
    particle->GetTransform().SetPosition({point.x, EffectHeight, point.z});
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PathDrawer)
