#pragma once
// What an interface component is, found without dynamic_cast. The interface walks its trees
// every frame and asks each component "are you a rectangle, a graphic, a group…"; dynamic_cast
// compares type names as strings here, so each concrete type is classified once and remembered.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Platform::UI::Detail {

enum KindBits : uint32_t {
    KindRect = 1u << 0,
    KindCanvas = 1u << 1,
    KindCanvasGroup = 1u << 2,
    KindGraphic = 1u << 3,
    KindLayoutGroup = 1u << 4,
    KindLayoutElement = 1u << 5,
    KindText = 1u << 6,
};

// The kind bits of the component's concrete type.
[[nodiscard]] uint32_t KindOf(const Component& component);

// The first live component of that kind on the object; T must be the type the bit stands for.
template <class T>
[[nodiscard]] T* FindKind(const GameObject& object, uint32_t bit) {
    for (const auto& component : object.Components())
        if ((KindOf(*component) & bit) != 0 && component->IsAlive()) return static_cast<T*>(component.get());
    return nullptr;
}

}  // namespace Platform::UI::Detail
