/*
 * Tints a unit's reach ring once, at start, by writing InitColor into the material of the first
 * renderer found on the object or among its children.
 */
#include "units/agro_radius.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace Ironvale {

void AgroRadius::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("InitColor", &AgroRadius::InitColor);
}

void AgroRadius::Start() {
    auto* renderer = GetComponent<Platform::Render::Renderer>();
    if (renderer == nullptr) renderer = GetComponentInChildren<Platform::Render::Renderer>();
    if (renderer == nullptr) {
        Platform::Log::Warning(Platform::Format("[UNIT] Reach ring |{0}| has no renderer", GetGameObject().Path()));
        return;
    }
    Platform::Render::Material& own = renderer->GetMaterial();
    own.SetColor(TintProperty, InitColor);
    // Stored only after the tint is written, so RingMaterial stays null when no renderer was
    // found.
    material = &own;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::AgroRadius)
