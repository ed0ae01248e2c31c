#pragma once
// A flat road along the path component on the same object: a strip `roadWidth` wide whose top
// follows the path, `thickness` deep, with sides. Rebuilt whenever the path updates (and by
// PathUpdated() after the road's own fields change), into a Mesh in the object's space that the
// renderer draws with `material`.
//
// Texture: u runs 0 → 1 across the road, v along it, `textureTiling` repeats per world unit.
// With flattenSurface the road's top faces straight up even where a 3D path tilts.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/geometry/mesh.h"

namespace Platform {
class Reflector;
}

namespace Platform::Bezier {

class BezierPathComponent;

class RoadMeshComponent final : public Component {
public:
    IRONVALE_COMPONENT(RoadMeshComponent, Component)
    // roadWidth, thickness, flattenSurface, textureTiling, material (a path under assets/materials/
    // until material assets exist).
    static void Reflect(Reflector& r);

    RoadMeshComponent() = default;
    RoadMeshComponent(const RoadMeshComponent& other);

    // Rebuilds the mesh from the current path and fields, unless it already shows exactly them.
    void PathUpdated();

    [[nodiscard]] const Mesh& RoadMesh() const { return _mesh; }

    [[nodiscard]] float RoadWidth() const { return roadWidth; }
    void SetRoadWidth(float width);
    [[nodiscard]] float Thickness() const { return thickness; }
    void SetThickness(float value);
    [[nodiscard]] bool FlattenSurface() const { return flattenSurface; }
    void SetFlattenSurface(bool flatten);
    [[nodiscard]] float TextureTiling() const { return textureTiling; }
    void SetTextureTiling(float tiling);
    [[nodiscard]] const std::string& Material() const { return material; }
    void SetMaterial(std::string path) { material = std::move(path); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Build(const BezierPathComponent& path);

    // Serialized.
    float roadWidth = 0.4f;
    float thickness = 0.15f;
    bool flattenSurface = false;
    float textureTiling = 1.f;
    std::string material;

    Mesh _mesh;
    Ref<BezierPathComponent> _path;
    Subscription _subscription;
    uint64_t _builtForUpdate = 0;  // the path update the mesh shows; 0: none
    bool _fieldsChanged = true;
};

}  // namespace Platform::Bezier
