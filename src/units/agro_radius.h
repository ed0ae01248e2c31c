#pragma once
// The tint of a unit's reach ring: the colour set before the ring's first frame is the one it
// shows; later SetColor calls are only remembered.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/render/material.h"

namespace Ironvale {

class AgroRadius final : public Platform::Component {
public:
    IRONVALE_COMPONENT(AgroRadius, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    static constexpr std::string_view TintProperty = "_TintColor";

    void SetColor(const Platform::Color& color) { InitColor = color; }
    // The ring's own material instance once it started; null before.
    [[nodiscard]] Platform::Render::Material* RingMaterial() const { return material.Get(); }

    Platform::Color InitColor{1.f, 1.f, 1.f, 1.f};

protected:
    void Start() override;

private:
    Platform::Ref<Platform::Render::Material> material;  // the renderer's own instance
};

}  // namespace Ironvale
