#pragma once
// Base of the shapes that queries hit and triggers report. A collider follows its Transform:
// moving, turning or scaling the object is seen by the next query and the next fixed step, with
// no call from game code. A disabled collider, or one on an inactive object, is not in the world.

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/geometry/mesh.h"
#include "platform/math.h"

namespace Platform::Physics {

class Rigidbody;

namespace Detail {
struct Proxy;
class World;

enum class ShapeKind : int32_t { Sphere = 0, Capsule = 1, Box = 2, Mesh = 3 };

// What a collider is, in its object's own units; the world applies the Transform.
struct ShapeDesc {
    ShapeKind Kind = ShapeKind::Sphere;
    Vector3 Center{0.f};
    Vector3 Size{1.f};               // box, edge lengths
    float Radius = 0.5f;             // sphere, capsule
    float Height = 2.f;              // capsule, end to end
    int32_t Axis = 1;                // capsule: 0 x, 1 y, 2 z
    const Mesh* Triangles = nullptr; // mesh; null or empty: nothing to hit
};
}  // namespace Detail

class Collider : public Component {
public:
    IRONVALE_COMPONENT(Collider, Component)

    // Serialized: center, isTrigger.
    static void Reflect(Reflector& r);

    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    // Offset of the shape from the object's origin, in the object's own (scaled) units.
    [[nodiscard]] Vector3 Center() const { return center; }
    void SetCenter(const Vector3& value);
    // A trigger is never pushed against; it reports what enters and leaves it.
    [[nodiscard]] bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);

    // The body that moves this collider: an enabled Rigidbody on the same object; null for none.
    [[nodiscard]] Rigidbody* AttachedRigidbody() const;
    // The point of the collider nearest to `point` (world space); `point` itself when it is inside
    // a solid shape, or when the collider is not in the world.
    [[nodiscard]] Vector3 ClosestPoint(const Vector3& point) const;
    // World-space box around the shape as the Transform places it now.
    [[nodiscard]] Bounds WorldBounds() const;
    // Appends the shape's surface in world space (triangles wound so that cross(b - a, c - a)
    // points out of solid shapes), for the navigation bake and for debug drawing.
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<uint32_t>& indices) const;

    // What this collider is; the world reads it whenever the collider changed.
    [[nodiscard]] virtual Detail::ShapeDesc Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Field setters of the shapes call this so the next query sees the new shape.
    void MarkShapeChanged();

private:
    friend class Detail::World;

    Vector3 center{0.f};
    bool isTrigger = false;

    Detail::Proxy* _proxy = nullptr;  // set while the collider is in the world
};

}  // namespace Platform::Physics
