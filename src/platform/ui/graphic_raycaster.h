#pragma once
// Which interface graphic lies under a screen point: the top-most raycast target over all
// canvases. Overlays are above every camera's picture (higher sorting order on top); canvases
// seen through cameras follow camera depth, then sorting order, then the nearer canvas; inside
// one canvas the graphic drawn last wins. Canvas groups that let the pointer through are skipped.

#include "platform/math.h"

namespace Platform::UI {

class Canvas;
class Graphic;

struct InterfaceHit {
    Graphic* Target = nullptr;
    Canvas* RootCanvas = nullptr;
    Vector3 WorldPosition{0.f};
    float Distance = 0.f;      // along the camera ray; 0 on overlays
};

class GraphicRaycaster {
public:
    // False when no raycast target is under the point.
    [[nodiscard]] static bool Raycast(const Vector2& screenPoint, InterfaceHit& hit);
};

}  // namespace Platform::UI
