#include "customizer/dead_body.h"

#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/physics/collision_group.h"

namespace Ironvale {

namespace {

bool& Shown() {
    thread_local bool shown = true;
    return shown;
}

[[maybe_unused]] const bool kShownAgainWithEngine = Platform::ResetWithEngine([] { Shown() = true; });

}  // namespace

void DeadBody::SetPiecesShown(bool shown) { Shown() = shown; }

bool DeadBody::PiecesShown() { return Shown(); }

void DeadBody::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_deadBody", &DeadBody::_deadBody);
    r.Field("_skinMeshes", &DeadBody::_skinMeshes);
}

void DeadBody::Awake() {
    // The project lets dead pieces pass through each other, so that a battlefield of bodies never
    // becomes one heap the physics keeps awake; the pieces of this body (and the weapon it drops)
    // still bounce off one another, which is what throws the body apart.
    if (GetGameObject().GetComponent<Platform::Physics::CollisionGroup>() == nullptr)
        GetGameObject().AddComponent<Platform::Physics::CollisionGroup>();
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(false);
}

void DeadBody::StartBodyAnimation(Platform::Render::Material* bodyMaterial) {
    for (auto& mesh : _skinMeshes)
        if (Platform::Render::Renderer* renderer = mesh.Get()) renderer->SetSharedMaterial(bodyMaterial);
    if (!PiecesShown()) return;
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(true);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::DeadBody)
