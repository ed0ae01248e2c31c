#pragma once
// What the round controller asks of the level's path builder: whether the player is drawing, and
// the drawn path with a given id. The path builder implements it; a level without one counts as
// never drawing.

#include <cstdint>

namespace Platform {
class Component;
}

namespace Ironvale {

class IPathsManager {
public:
    virtual ~IPathsManager() = default;
    // True while the finger draws a path.
    [[nodiscard]] virtual bool IsDrawingPath() const = 0;
    // The path component of the drawn path `pathId`; null when there is none.
    [[nodiscard]] virtual Platform::Component* GetPathById(int32_t pathId) const = 0;
};

}  // namespace Ironvale
