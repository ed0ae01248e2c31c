/*
 * Finds the renderer once in Awake and moves its texture offset a little every frame in Update,
 * doing nothing when there is no renderer.
 */
#include "level_objects/water_offset.h"

#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace Ironvale {

void WaterOffset::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("offsetSpeed", &WaterOffset::offsetSpeed);
}

void WaterOffset::Awake() { _meshRenderer = GetComponent<Platform::Render::Renderer>(); }

void WaterOffset::Update() {
    Platform::Render::Renderer* renderer = _meshRenderer.Get();
    if (renderer == nullptr) return;
    Platform::Render::Material& material = renderer->GetMaterial();
    // Scaled by frame time: speed 0.5 over a 0.02 second frame adds 0.01.
    material.SetMainTextureOffset(material.MainTextureOffset() + offsetSpeed * Platform::Time::DeltaTime());
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::WaterOffset)
