#pragma once
// How big interface units are on the screen. Layouts are made for a 1080×1920 portrait screen; on
// another screen the canvas scales by its width, its height, or a blend of the two (in log space,
// so a screen twice as wide and half as high with match 0.5 keeps scale 1).

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::UI {

enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
public:
    IRONVALE_COMPONENT(CanvasScaler, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] ScaleMode UiScaleMode() const { return uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { uiScaleMode = mode; }
    [[nodiscard]] Vector2 ReferenceResolution() const { return referenceResolution; }
    // Both sides must be positive; refused with an error line otherwise.
    void SetReferenceResolution(const Vector2& value);
    [[nodiscard]] float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    // 0 follows the width, 1 the height; clamped.
    void SetMatchWidthOrHeight(float value) { matchWidthOrHeight = Math::Clamp01(value); }
    void SetScreenMatchMode(ScreenMatchMode mode) { screenMatchMode = mode; }
    // Interface units to pixels in ConstantPixelSize mode.
    void SetScaleFactor(float value);

    // Pixels per interface unit for a canvas covering `screenPixels`.
    [[nodiscard]] float ScaleFactorFor(const Vector2& screenPixels) const;

    void Awake() override;

private:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;
    float scaleFactor = 1.f;
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
IRONVALE_ENUM_NAMES(Platform::UI::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)
