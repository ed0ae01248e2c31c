/*
 * Holds an image's sprite and fill settings and works out which part of its rectangle a fill
 * leaves visible. Both Awake and SetFillAmount keep fillAmount finite and within 0 to 1, which
 * FilledRect relies on without checking.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::Image)

namespace Platform::UI {

void Image::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", &Image::sprite);
    r.Field("imageType", &Image::type);  // "type" names the component in content files
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("preserveAspect", &Image::preserveAspect);
    r.Field("spriteBorder", &Image::spriteBorder);
}

void Image::Awake() {
    Graphic::Awake();
    // A non-finite value from content becomes a full image; clamping alone would not reliably
    // remove NaN.
    fillAmount = std::isfinite(fillAmount) ? Math::Clamp01(fillAmount) : 1.f;
}

void Image::SetFillAmount(float value) {
    // Infinities are refused as well as NaN, and the previous amount stays.
    if (!std::isfinite(value)) {
        Log::Error(Format("Image '{0}': fill amount |{1}| refused, it is not a number", Name(), value));
        return;
    }
    fillAmount = Math::Clamp01(value);
}

Rect Image::FilledRect() const {
    const RectTransform* rect = GetRectTransform();
    Rect area = rect != nullptr ? rect->LocalRect() : Rect{};
    if (type != ImageType::Filled) return area;
    // Only the horizontal and vertical methods shrink the rectangle; any other method returns it
    // whole.
    if (fillMethod == FillMethod::Horizontal) {
        const float w = area.Size.x * fillAmount;
        // Origin 1 keeps the far edge fixed, so Min must move before Size is overwritten. Width
        // 200 at 0.25 gives w = 50 and shifts Min.x by 150.
        if (fillOrigin == 1) area.Min.x += area.Size.x - w;
        area.Size.x = w;
    } else if (fillMethod == FillMethod::Vertical) {
        const float h = area.Size.y * fillAmount;
        if (fillOrigin == 1) area.Min.y += area.Size.y - h;
        area.Size.y = h;
    }
    return area;
}

}  // namespace Platform::UI
