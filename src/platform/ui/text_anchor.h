#pragma once
// Where content sits inside a rectangle: texts in their box, layout rows in their group.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Platform::UI {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 left, 0.5 centre, 1 right; out-of-table values read as the upper-left corner.
[[nodiscard]] inline float HorizontalFactor(TextAnchor anchor) {
    const auto v = static_cast<int32_t>(anchor);
    return v >= 0 && v <= 8 ? static_cast<float>(v % 3) * 0.5f : 0.f;
}
// 0 top, 0.5 middle, 1 bottom.
[[nodiscard]] inline float VerticalFactorFromTop(TextAnchor anchor) {
    const auto v = static_cast<int32_t>(anchor);
    return v >= 0 && v <= 8 ? static_cast<float>(v / 3) * 0.5f : 0.f;
}

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                    LowerLeft, LowerCenter, LowerRight)
