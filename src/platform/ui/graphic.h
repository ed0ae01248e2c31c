#pragma once
// Something an interface draws in its rectangle (images, texts). It carries the colour, whether
// the pointer can hit it, and a tint that press transitions put on top of the colour.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::UI {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    IRONVALE_COMPONENT(Graphic, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    [[nodiscard]] bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // Multiplies the colour; buttons and toggles set it for their press transitions.
    [[nodiscard]] Color Tint() const { return _tint; }
    void SetTint(const Color& value) { _tint = value; }

    // Colour × tint, with the alpha of the canvas groups above multiplied in: what is drawn.
    [[nodiscard]] Color DrawColor() const;
    // Product of the alphas of the canvas groups above (and on) this object.
    [[nodiscard]] float GroupAlpha() const;
    // False when a canvas group above says the pointer passes through.
    [[nodiscard]] bool GroupsBlockRaycasts() const;

    [[nodiscard]] RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this object; null outside any canvas.
    [[nodiscard]] Canvas* GetCanvas() const;

    // Whether a point of this graphic's rectangle (LocalRect coordinates) counts as a hit.
    [[nodiscard]] virtual bool HitsLocalPoint(const Vector2& local) const;

    void Awake() override;

protected:
    Color color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

private:
    Color _tint{1.f, 1.f, 1.f, 1.f};
};

}  // namespace Platform::UI
