#pragma once
// A post effect on a camera: while enabled, what that camera drew is turned into grey tones
// (the black-and-white filter of the designer tools switches it on and off).

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::Render {

class GrayscaleEffect final : public Component {
public:
    IRONVALE_COMPONENT(GrayscaleEffect, Component)

    static void Reflect(Reflector& r);

    // 0 leaves the colours, 1 is fully grey.
    [[nodiscard]] float Intensity() const { return intensity; }
    void SetIntensity(float value);

private:
    float intensity = 1.f;
};

}  // namespace Platform::Render
