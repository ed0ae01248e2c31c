/*
 * Hides a body's pieces on Awake, and on StartBodyAnimation shows them with the caller's material
 * on the listed skin meshes.
 */
#include "units/dead_body.h"

#include "platform/core/game_object.h"

namespace Ironvale {

void DeadBody::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_deadBody", &DeadBody::_deadBody);
    r.Field("_skinMeshes", &DeadBody::_skinMeshes);
}

void DeadBody::Awake() {
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(false);
}

void DeadBody::StartBodyAnimation(Platform::Render::Material* bodyMaterial) {
    // The material goes on before the pieces are switched on, so they appear already wearing it.
    for (auto& mesh : _skinMeshes)
        if (Platform::Render::Renderer* renderer = mesh.Get()) renderer->SetSharedMaterial(bodyMaterial);
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(true);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::DeadBody)
