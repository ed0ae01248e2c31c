#pragma once
// An axis-aligned rectangle in a RectTransform's own plane: the corner with the smallest x and y,
// and the size.

#include "platform/math.h"

namespace Platform::UI {

struct Rect {
    Vector2 Min{0.f};
    Vector2 Size{0.f};

    [[nodiscard]] Vector2 Max() const { return Min + Size; }
    [[nodiscard]] Vector2 Center() const { return Min + Size * 0.5f; }
    [[nodiscard]] float Width() const { return Size.x; }
    [[nodiscard]] float Height() const { return Size.y; }
    // Edges count as inside.
    [[nodiscard]] bool Contains(const Vector2& p) const {
        return p.x >= Min.x && p.y >= Min.y && p.x <= Min.x + Size.x && p.y <= Min.y + Size.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Platform::UI
