/*
 * Combines the canvas groups on an object and its ancestors into one Effect. Combined climbs the
 * parent chain collecting active groups, then calls Apply on each from the topmost down, so a
 * lower group always works on the result of those above it. Values can arrive through the setters
 * or through the reflected fields.
 */
#include "platform/ui/canvas_group.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/selectable.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::CanvasGroup)

namespace Platform::UI {

void CanvasGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::SetInteractable(bool value) {
    if (interactable == value) return;
    interactable = value;
    // The field is written first, so a Refresh that reads this group sees the new value.
    for (Selectable* selectable : GetGameObject().GetComponentsInChildren<Selectable>(true)) selectable->Refresh();
}

// NaN and both infinities give 1, so a broken value shows the group instead of hiding it.
void CanvasGroup::SetAlpha(float value) { alpha = std::isfinite(value) ? Math::Clamp01(value) : 1.f; }

void CanvasGroup::Apply(Effect& effect) const {
    if (ignoreParentGroups) effect = Effect{};
    // Reflection can write alpha without SetAlpha, so it is clamped again here. 0.5 above and 0.5
    // here give 0.25.
    effect.Alpha *= Math::Clamp01(alpha);
    effect.Interactable = effect.Interactable && interactable;
    effect.BlocksRaycasts = effect.BlocksRaycasts && blocksRaycasts;
}

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& object) {
    // Collected from the object upwards, then folded top-down so "ignore parents" cuts correctly.
    constexpr size_t kMaxDepth = 32;
    const CanvasGroup* chain[kMaxDepth];
    size_t count = 0;
    bool cut = false;
    for (const GameObject* go = &object; go != nullptr && !cut; go = go->Parent()) {
        for (const auto& component : go->Components()) {
            if ((Detail::KindOf(*component) & Detail::KindCanvasGroup) == 0) continue;
            const auto* group = static_cast<const CanvasGroup*>(component.get());
            if (!group->IsActiveAndEnabled()) continue;
            // Past 32 groups the remaining ones, nearest the root, are left out.
            if (count < kMaxDepth) chain[count++] = group;
            if (group->ignoreParentGroups) cut = true;
        }
    }
    Effect effect;
    while (count > 0) chain[--count]->Apply(effect);
    return effect;
}

}  // namespace Platform::UI
