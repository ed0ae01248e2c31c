#include "level_objects/scene_object_guid.h"

#include "level_objects/scene_object_guid_manager.h"

namespace Ironvale {

void SceneObjectGuid::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_guid", &SceneObjectGuid::_guid);
}

void SceneObjectGuid::CreateGuid(bool forced) {
    if (_guid.IsEmpty() || forced) _guid = Platform::Random::NewGuid();
    if (SceneObjectGuidManager::Add(*this)) return;
    // Two objects saved with one identifier: the later one to start takes a new identity.
    _guid = Platform::Random::NewGuid();
    (void)SceneObjectGuidManager::Add(*this);
}

void SceneObjectGuid::Start() { CreateGuid(false); }

void SceneObjectGuid::OnDestroy() { SceneObjectGuidManager::Remove(_guid); }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::SceneObjectGuid)
