/*
 * OnEnable arms one timer with the seconds from Delay(), OnDisable cancels it, and when it runs
 * out Finish switches the object off or destroys it.
 */
#include "level_objects/destroy_ps_on_finish.h"

#include "platform/core/game_object.h"
#include "platform/render/particle_system.h"

namespace Ironvale {

void DestroyPsOnFinish::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("actionOnFinish", &DestroyPsOnFinish::actionOnFinish);
    r.Field("mainParticleSystem", &DestroyPsOnFinish::mainParticleSystem);
    r.Field("manualDelay", &DestroyPsOnFinish::manualDelay, Platform::FieldRange::Between(0.0, 3600.0));
}

float DestroyPsOnFinish::Delay() const {
    if (const Platform::Render::ParticleSystem* particles = mainParticleSystem.Get())
        return particles->StartDelay() + particles->Duration();
    return manualDelay;
}

void DestroyPsOnFinish::OnEnable() {
    // A copy taken again from its pool starts a fresh countdown.
    CancelInvoke(_pending);
    _pending = Invoke([this] { Finish(); }, Delay());
}

// Without this, an object switched off early would still be finished when its old countdown ran
// out.
void DestroyPsOnFinish::OnDisable() { CancelInvoke(_pending); }

void DestroyPsOnFinish::Finish() {
    if (actionOnFinish == ActionOnFinish::Destroy) Platform::Object::Destroy(&GetGameObject());
    else GetGameObject().SetActive(false);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::DestroyPsOnFinish)
