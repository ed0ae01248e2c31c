/*
 * Stores a surface's settings and named properties, and keeps ready-made values for the renderer
 * beside them. Setters write the field and then call Changed, which works out the combined colour
 * and the glow again and raises the version that draw lists compare. Loading and copying end in
 * the same call. The main texture stands apart: it is fetched on the first request and remembered
 * until the path changes.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_store.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

IRONVALE_REGISTER_ASSET(Platform::Render::Material)

namespace Platform::Render {

// The cached values are not listed here, so they have to be derived again after the fields are
// filled.
void Material::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("shading", &Material::shading);
    r.Field("blend", &Material::blend);
    r.Field("doubleSided", &Material::doubleSided);
    r.Field("flatShading", &Material::flatShading);
    r.Field("colors", &Material::colors);
    r.Field("floats", &Material::floats);
    r.Field("mainTexture", &Material::mainTexture);
    r.Field("mainTextureOffset", &Material::mainTextureOffset);
    r.Field("mainTextureScale", &Material::mainTextureScale);
}

// The texture lookup is not copied, so the instance resolves the path itself on first use. Changed
// must come last because it reads the copied maps.
Material::Material(const Material& other)
    : Asset(other),
      shading(other.shading),
      blend(other.blend),
      doubleSided(other.doubleSided),
      flatShading(other.flatShading),
      colors(other.colors),
      floats(other.floats),
      mainTexture(other.mainTexture),
      mainTextureOffset(other.mainTextureOffset),
      mainTextureScale(other.mainTextureScale) {
    Changed();
}

void Material::OnLoaded() {
    for (auto& [name, value] : floats) {
        if (!std::isfinite(value)) {
            Log::Error(Format("Material '{0}': float |{1}| is not a number, 0 used", AssetPath(), name));
            value = 0.f;
        }
    }
    Changed();
}

void Material::SetShading(ShadingModel model) {
    shading = model;
    Changed();
}

void Material::SetBlend(BlendMode mode) {
    blend = mode;
    Changed();
}

void Material::SetDoubleSided(bool value) {
    doubleSided = value;
    Changed();
}

void Material::SetFlatShading(bool value) {
    flatShading = value;
    Changed();
}

bool Material::HasProperty(std::string_view name) const { return colors.contains(name) || floats.contains(name); }

float Material::GetFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.f : it->second;
}

// An existing entry is overwritten in place; the key string is built only for a new name.
void Material::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::Error(Format("Material '{0}': float |{1}| refused, |{2}| is not a number", AssetPath(), name, value));
        return;
    }
    auto it = floats.find(name);
    if (it == floats.end()) floats.emplace(std::string(name), value);
    else it->second = value;
    Changed();
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors.find(name);
    return it == colors.end() ? Color(1.f) : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
    auto it = colors.find(name);
    if (it == colors.end()) colors.emplace(std::string(name), value);
    else it->second = value;
    Changed();
}

// Both the reference and the flag are reset; with the flag left set, MainTexture would go on
// returning null for the new path.
void Material::SetMainTexturePath(std::string path) {
    mainTexture = std::move(path);
    _texture = nullptr;
    _textureLooked = false;
    Changed();
}

Texture* Material::MainTexture() const {
    if (!_textureLooked) {
        // Set before the load, so a missing texture is tried once and not again on each call.
        _textureLooked = true;
        if (!mainTexture.empty()) _texture = AssetStore::Load<Texture>(mainTexture);
    }
    return _texture.Get();
}

// No cached value depends on the offset or the scale, so raising the version is enough.
void Material::SetMainTextureOffset(const Vector2& offset) {
    mainTextureOffset = offset;
    ++_version;
}

void Material::SetMainTextureScale(const Vector2& scale) {
    mainTextureScale = scale;
    ++_version;
}

void Material::Changed() {
    _combined = GetColor(ColorProperty) * GetColor(TintColorProperty);
    _powerup = std::clamp(GetFloat(PowerupProperty), 0.f, 1.f);
    // GetColor would give white for an absent name, so the glow checks first and uses its own pale
    // yellow.
    _powerupColor = HasProperty(PowerupColorProperty) ? GetColor(PowerupColorProperty) : Color(1.f, 0.92f, 0.55f, 1.f);
    ++_version;
}

}  // namespace Platform::Render
