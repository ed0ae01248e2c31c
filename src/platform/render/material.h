#pragma once
// How a surface looks: a shading model, a blend mode and named properties ("_Color", "_TintColor",
// "_ForcePowerup", the main texture with its offset and tiling). Loaded from
// assets/materials/<name>.json ({"type": "Material", …}) and shared read-only; a renderer that
// changes its look takes its own instance (MeshRenderer::GetMaterial()).
//
// What the shader draws: texture × _Color × _TintColor, lit by the sun and the ambient light for
// Lit materials; _ForcePowerup (0..1) adds a pulsing glow of _PowerupColor over it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Platform::Render {

class Texture;

enum class ShadingModel : int32_t { Lit = 0, Unlit = 1 };
enum class BlendMode : int32_t { Opaque = 0, Transparent = 1, Additive = 2 };

class Material final : public Asset {
public:
    IRONVALE_ASSET(Material, Asset)

    static constexpr std::string_view ColorProperty = "_Color";
    static constexpr std::string_view TintColorProperty = "_TintColor";
    static constexpr std::string_view PowerupProperty = "_ForcePowerup";
    static constexpr std::string_view PowerupColorProperty = "_PowerupColor";

    static void Reflect(Reflector& r);

    Material() = default;
    // An instance: the same look, its own properties, no asset path.
    Material(const Material& other);

    void OnLoaded() override;

    [[nodiscard]] ShadingModel Shading() const { return shading; }
    void SetShading(ShadingModel model);
    [[nodiscard]] BlendMode Blend() const { return blend; }
    void SetBlend(BlendMode mode);
    [[nodiscard]] bool IsTransparent() const { return blend != BlendMode::Opaque; }
    // Both faces drawn (quads, rings seen from below).
    [[nodiscard]] bool DoubleSided() const { return doubleSided; }
    void SetDoubleSided(bool value);
    // Faceted look from the triangles' own planes instead of the mesh normals.
    [[nodiscard]] bool FlatShading() const { return flatShading; }
    void SetFlatShading(bool value);

    // ---- named properties; unknown names read as their defaults (white, 0)
    [[nodiscard]] bool HasProperty(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;
    // A value that is not a number is refused with an error line.
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    // "_Color".
    [[nodiscard]] Color MainColor() const { return GetColor(ColorProperty); }
    void SetMainColor(const Color& value) { SetColor(ColorProperty, value); }

    // ---- main texture: a content path ("sprites/water.png"); empty: none
    [[nodiscard]] const std::string& MainTexturePath() const { return mainTexture; }
    void SetMainTexturePath(std::string path);
    // Loaded on first use; null when there is none or it cannot be loaded.
    [[nodiscard]] Texture* MainTexture() const;
    [[nodiscard]] Vector2 MainTextureOffset() const { return mainTextureOffset; }
    void SetMainTextureOffset(const Vector2& offset);
    [[nodiscard]] Vector2 MainTextureScale() const { return mainTextureScale; }
    void SetMainTextureScale(const Vector2& scale);

    // ---- what the renderer reads every frame
    // _Color × _TintColor.
    [[nodiscard]] Color CombinedColor() const { return _combined; }
    [[nodiscard]] float Powerup() const { return _powerup; }
    [[nodiscard]] Color PowerupColor() const { return _powerupColor; }
    // Bumped by every change, so draw lists know what to refresh.
    [[nodiscard]] uint64_t Version() const { return _version; }

private:
    void Changed();

    ShadingModel shading = ShadingModel::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    bool flatShading = true;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    std::string mainTexture;
    Vector2 mainTextureOffset{0.f, 0.f};
    Vector2 mainTextureScale{1.f, 1.f};

    Color _combined{1.f};
    float _powerup = 0.f;
    Color _powerupColor{1.f, 0.92f, 0.55f, 1.f};
    uint64_t _version = 1;
    mutable Ref<Texture> _texture;
    mutable bool _textureLooked = false;
};

}  // namespace Platform::Render

IRONVALE_ENUM_NAMES(Platform::Render::ShadingModel, Lit, Unlit)
IRONVALE_ENUM_NAMES(Platform::Render::BlendMode, Opaque, Transparent, Additive)
