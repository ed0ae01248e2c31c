#pragma once
// Base of the interface controls the pointer presses (buttons, toggles): whether it can be used,
// and how it shows normal, highlighted (pointer over it), pressed and disabled — a colour tint on
// its target graphic, or a smaller scale while pressed.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"

namespace Platform::UI {

enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
enum class Transition : int32_t { None = 0, ColorTint = 1, Scale = 2 };

struct ColorBlock {
    Color NormalColor{1.f, 1.f, 1.f, 1.f};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Reflect(Reflector& r) {
        r.Field("normalColor", &ColorBlock::NormalColor);
        r.Field("highlightedColor", &ColorBlock::HighlightedColor);
        r.Field("pressedColor", &ColorBlock::PressedColor);
        r.Field("disabledColor", &ColorBlock::DisabledColor);
    }
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    IRONVALE_COMPONENT(Selectable, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable, enabled, and no canvas group above says otherwise.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState CurrentState() const;

    [[nodiscard]] Transition GetTransition() const { return transition; }
    void SetTransition(Transition value);
    [[nodiscard]] Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    [[nodiscard]] const ColorBlock& Colors() const { return colors; }
    void SetColors(const ColorBlock& value);

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class CanvasGroup;  // a group that turns interactable on or off refreshes the look
    // Shows the current state through the transition.
    void Refresh();

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    float pressedScale = 0.95f;

private:
    bool _pointerInside = false;
    bool _pointerDown = false;
    Vector3 _baseScale{1.f};
    bool _scaled = false;
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::SelectionState, Normal, Highlighted, Pressed, Disabled)
IRONVALE_ENUM_NAMES(Platform::UI::Transition, None, ColorTint, Scale)
