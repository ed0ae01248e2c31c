/*
 * Keeps a per-thread list of enabled lights, whose front entry is the sun, and pushes ambient
 * colours into RenderSettings. Enabling a light appends it and disabling or destroying it takes it
 * out, so the next oldest moves up. Ambient light has no list: the latest write to RenderSettings
 * wins.
 */
#include "platform/render/light.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::Render::Light)
IRONVALE_REGISTER_COMPONENT(Platform::Render::AmbientLight)

namespace Platform::Render {

namespace {
// The pointers do not own their lights, and each thread sees its own list, so a light must be
// enabled, disabled and destroyed on one thread.
std::vector<Light*>& Registry() {
    thread_local std::vector<Light*> lights;
    return lights;
}
}  // namespace

void Light::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
    r.Field("shadows", &Light::shadows);
    r.Field("shadowStrength", &Light::shadowStrength);
}

// _listed stays false in the copy, which is not in the registry until its own OnEnable.
Light::Light(const Light& other)
    : Component(other),
      color(other.color),
      intensity(other.intensity),
      shadows(other.shadows),
      shadowStrength(other.shadowStrength) {}

Light::~Light() {
    if (_listed) std::erase(Registry(), this);
}

Light* Light::Sun() { return Registry().empty() ? nullptr : Registry().front(); }

void Light::SetIntensity(float value) {
    // The negated comparison also catches NaN; isfinite adds infinity.
    if (!(value >= 0.f) || !std::isfinite(value)) {
        Log::Error(Format("Light '{0}': intensity |{1}| refused, it must be zero or more", Name(), value));
        return;
    }
    intensity = value;
}

Vector3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

void Light::OnEnable() {
    if (!_listed) Registry().push_back(this);
    _listed = true;
}

void Light::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
}

void AmbientLight::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("color", &AmbientLight::color);
}

void AmbientLight::SetColor(const Color& value) {
    color = value;
    if (IsActiveAndEnabled()) RenderSettings::SetAmbientLight(color);
}

void AmbientLight::OnEnable() { RenderSettings::SetAmbientLight(color); }

}  // namespace Platform::Render
