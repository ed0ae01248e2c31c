#pragma once
// The size of the screen in pixels. Headless runs keep a portrait phone size (or the one the
// project settings give); the window sets it when it opens and whenever it is resized.
// Screen pixels have their origin at the bottom-left corner, x to the right and y up.

#include <cstdint>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/math.h"

namespace Platform {

class Screen {
public:
    static constexpr int32_t DefaultWidth = 1080;
    static constexpr int32_t DefaultHeight = 1920;

    [[nodiscard]] static int32_t Width() { return s_width; }
    [[nodiscard]] static int32_t Height() { return s_height; }
    [[nodiscard]] static Vector2 Size() { return {static_cast<float>(s_width), static_cast<float>(s_height)}; }
    [[nodiscard]] static bool IsPortrait() { return s_height >= s_width; }

    // Sizes that are not positive are refused with an error line.
    static void SetSize(int32_t width, int32_t height) {
        if (width <= 0 || height <= 0) {
            Log::Error(Format("Screen: size |{0}|x|{1}| refused, both must be positive", width, height));
            return;
        }
        s_width = width;
        s_height = height;
    }
    // Back to the headless portrait size.
    static void Reset() {
        s_width = DefaultWidth;
        s_height = DefaultHeight;
    }

private:
    inline static thread_local int32_t s_width = DefaultWidth;
    inline static thread_local int32_t s_height = DefaultHeight;
};

}  // namespace Platform
