#pragma once
// Fades, disables or lets the pointer through a whole subtree of interface objects at once.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform {
class GameObject;
}

namespace Platform::UI {

class CanvasGroup final : public Component {
public:
    IRONVALE_COMPONENT(CanvasGroup, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] float Alpha() const { return alpha; }
    // Clamped to 0..1.
    void SetAlpha(float value);
    [[nodiscard]] bool Interactable() const { return interactable; }
    // The controls below show the change at once (a control of a view that opens is drawn usable
    // as soon as the view may be used).
    void SetInteractable(bool value);
    [[nodiscard]] bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    [[nodiscard]] bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups = value; }

    // What the enabled groups on `object` and above it add up to: alphas multiply, the flags
    // are true only when every group says so (up to a group that ignores its parents).
    struct Effect {
        float Alpha = 1.f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    [[nodiscard]] static Effect Combined(const GameObject& object);
    // Folds this group into what the groups above gave.
    void Apply(Effect& effect) const;

private:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace Platform::UI
