/*
 * Holds a camera effect's strength within 0..1 and keeps the old value when the new one is NaN.
 */
#include "platform/render/grayscale_effect.h"

#include "platform/core/log.h"
#include "platform/math.h"

IRONVALE_REGISTER_COMPONENT(Platform::Render::GrayscaleEffect)

namespace Platform::Render {

void GrayscaleEffect::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("intensity", &GrayscaleEffect::intensity);
}

void GrayscaleEffect::SetIntensity(float value) {
    // Only NaN differs from itself, and a clamp's comparisons cannot settle it.
    if (!(value == value)) {
        Log::Error(Format("GrayscaleEffect '{0}': intensity |{1}| refused, it is not a number", Name(), value));
        return;
    }
    intensity = Math::Clamp01(value);
}

}  // namespace Platform::Render
