#pragma once
// A path over the navigation mesh: its corners and how far it got. Reused by its owner from one
// computation to the next; an agent can be given one to follow.

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Platform::Navigation {

namespace Detail {
class NavWorld;
}

enum class NavMeshPathStatus : int32_t {
    Complete = 0,  // reaches the target (or the mesh point nearest it)
    Partial = 1,   // the target cannot be reached: ends at the reachable point nearest it
    Invalid = 2,   // no path: the start or the target is off the mesh
};

class NavMeshPath {
public:
    [[nodiscard]] NavMeshPathStatus Status() const { return _status; }
    // Start, turning points and end, on the mesh.
    [[nodiscard]] const std::vector<Vector3>& Corners() const { return _corners; }
    // Sum of the corner-to-corner lengths.
    [[nodiscard]] float Length() const;
    // Empty and Invalid.
    void ClearCorners();

private:
    friend class Detail::NavWorld;

    NavMeshPathStatus _status = NavMeshPathStatus::Invalid;
    std::vector<Vector3> _corners;
    std::vector<uint32_t> _polygons;  // the corridor an agent follows
    uint64_t _bake = 0;               // the bake the corridor belongs to
};

}  // namespace Platform::Navigation

IRONVALE_ENUM_NAMES(Platform::Navigation::NavMeshPathStatus, Complete, Partial, Invalid)
