#pragma once
// The sun: one directional light shining along its object's forward axis, with a shadow map.
// Several may exist; the first enabled one lights the scene. The ambient light fills in what the
// sun does not reach (RenderSettings, or an AmbientLight component in the scene).

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::Render {

enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

class Light final : public Component {
public:
    IRONVALE_COMPONENT(Light, Component)

    static void Reflect(Reflector& r);

    Light() = default;
    Light(const Light& other);
    ~Light() override;

    // The first enabled light on an active object; null when there is none.
    [[nodiscard]] static Light* Sun();

    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    [[nodiscard]] float Intensity() const { return intensity; }
    // Zero or more; refused with an error line otherwise.
    void SetIntensity(float value);
    [[nodiscard]] LightShadows Shadows() const { return shadows; }
    void SetShadows(LightShadows value) { shadows = value; }
    // How dark shadows are, 0 (none) .. 1 (no sunlight at all).
    [[nodiscard]] float ShadowStrength() const { return shadowStrength; }
    void SetShadowStrength(float value) { shadowStrength = Math::Clamp01(value); }
    // World direction the light travels in (unit length).
    [[nodiscard]] Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.6f;
    bool _listed = false;
};

// Scene-wide look: the ambient light colour.
class RenderSettings {
public:
    [[nodiscard]] static Color AmbientLight() { return s_ambient; }
    static void SetAmbientLight(const Color& color) { s_ambient = color; }
    static void Reset() { s_ambient = DefaultAmbient; }
    static constexpr Color DefaultAmbient{0.42f, 0.45f, 0.52f, 1.f};

private:
    inline static thread_local Color s_ambient = DefaultAmbient;
};

// Sets the ambient light while it is enabled (the scene's own lighting, authored in content).
class AmbientLight final : public Component {
public:
    IRONVALE_COMPONENT(AmbientLight, Component)
    static void Reflect(Reflector& r);

    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(const Color& value);

    void OnEnable() override;

private:
    Color color = RenderSettings::DefaultAmbient;
};

}  // namespace Platform::Render

IRONVALE_ENUM_NAMES(Platform::Render::LightShadows, None, Hard, Soft)
