#pragma once
// A picture in a rectangle: a sprite (by content path, "sprites/coin"; none draws a plain colour
// block), tinted by the colour. A filled image shows only FillAmount of itself, for health bars
// and radial timers. A sliced image keeps its sprite's borders (rounded corners) at their size and
// stretches only the middle: `spriteBorder` is left, bottom, right, top in sprite pixels, drawn as
// that many canvas units.

#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"

namespace Platform::UI {

enum class ImageType : int32_t { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
public:
    IRONVALE_COMPONENT(Image, Graphic)

    static void Reflect(Reflector& r);

    [[nodiscard]] const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string path) { sprite = std::move(path); }
    [[nodiscard]] ImageType Type() const { return type; }
    void SetType(ImageType value) { type = value; }
    [[nodiscard]] FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from
    // the top; radial: the start at 0 bottom, 1 right, 2 top, 3 left.
    [[nodiscard]] int32_t FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(int32_t value) { fillOrigin = value; }
    [[nodiscard]] bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool value) { fillClockwise = value; }
    [[nodiscard]] float FillAmount() const { return fillAmount; }
    // Clamped to 0..1; a value that is not a number is refused with an error line.
    void SetFillAmount(float value);
    [[nodiscard]] const Vector4& SpriteBorder() const { return spriteBorder; }
    void SetSpriteBorder(const Vector4& border) { spriteBorder = border; }
    [[nodiscard]] bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }

    // The part of the rectangle a horizontally or vertically filled image shows (the whole
    // rectangle for other kinds; radial fills are the renderer's).
    [[nodiscard]] Rect FilledRect() const;

    void Awake() override;

private:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    Vector4 spriteBorder{0.f};  // left, bottom, right, top, sprite pixels
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::ImageType, Simple, Sliced, Filled)
IRONVALE_ENUM_NAMES(Platform::UI::FillMethod, Horizontal, Vertical, Radial360)
