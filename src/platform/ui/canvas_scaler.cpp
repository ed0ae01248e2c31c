/*
 * Computes how many pixels one interface unit takes, either as a fixed factor or from the screen's
 * ratio to a reference resolution. Awake repairs values that came in through the reflected fields,
 * and the setters refuse bad ones, so ScaleFactorFor can rely on a positive reference when it
 * divides.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::CanvasScaler)

namespace Platform::UI {

void CanvasScaler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    r.Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

void CanvasScaler::Awake() {
    // Content checks once, so a bad file gives one line and a usable canvas.
    if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f)) {
        Log::Error(Format("CanvasScaler '{0}': reference resolution |{1}| is not positive, 1080x1920 used", Name(),
                          referenceResolution));
        referenceResolution = {1080.f, 1920.f};
    }
    // Written as "not greater than zero" so that NaN is caught as well, which a test for <= 0
    // would let through.
    if (!(scaleFactor > 0.f)) {
        Log::Error(Format("CanvasScaler '{0}': scale factor |{1}| is not positive, 1 used", Name(), scaleFactor));
        scaleFactor = 1.f;
    }
    // A non-finite match follows the width, without an error line.
    matchWidthOrHeight = std::isfinite(matchWidthOrHeight) ? Math::Clamp01(matchWidthOrHeight) : 0.f;
}

// A refused value leaves the previous resolution in place.
void CanvasScaler::SetReferenceResolution(const Vector2& value) {
    if (!(value.x > 0.f && value.y > 0.f)) {
        Log::Error(Format("CanvasScaler '{0}': reference resolution |{1}| refused, both sides must be positive", Name(),
                          value));
        return;
    }
    referenceResolution = value;
}

void CanvasScaler::SetScaleFactor(float value) {
    if (!(value > 0.f)) {
        Log::Error(Format("CanvasScaler '{0}': scale factor |{1}| refused, it must be positive", Name(), value));
        return;
    }
    scaleFactor = value;
}

float CanvasScaler::ScaleFactorFor(const Vector2& screenPixels) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // A screen without area, such as a minimised window, gives 1 and keeps zero out of the
    // logarithms below.
    if (!(screenPixels.x > 0.f && screenPixels.y > 0.f)) return 1.f;
    const float byWidth = screenPixels.x / referenceResolution.x;
    const float byHeight = screenPixels.y / referenceResolution.y;
    switch (screenMatchMode) {
        // With ratios 2 by width and 1 by height, Expand gives 1 so the whole reference layout
        // fits, and Shrink gives 2.
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 1 with
            // match 0.5 give 2^0.5, about 1.41, not 1.5.
            const float blend = Math::Lerp(std::log2(byWidth), std::log2(byHeight), matchWidthOrHeight);
            return std::exp2(blend);
        }
    }
}

}  // namespace Platform::UI
