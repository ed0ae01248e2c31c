#pragma once
// A half-line in world space: where picking and screen rays start and the way they go.

#include "platform/math.h"

namespace Platform {

struct Ray {
    Vector3 Origin{0.f};
    Vector3 Direction{0.f, 0.f, 1.f};  // unit length when made by a camera

    [[nodiscard]] Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace Platform
