/*
 * Builds a road mesh with a top, a bottom and two sides along the sampled path of the path
 * component on the same object. While enabled it listens for that component's PathUpdated event
 * and rebuilds when the path's update count or one of its own fields has changed. The setters only
 * record that a field changed; the mesh follows at the next PathUpdated call. The two ends of the
 * road are left open.
 */
#include "platform/bezier/road_mesh_component.h"

#include <cmath>

#include "platform/assets/reflection.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Platform::Bezier {

void RoadMeshComponent::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("roadWidth", &RoadMeshComponent::roadWidth);
    r.Field("thickness", &RoadMeshComponent::thickness);
    r.Field("flattenSurface", &RoadMeshComponent::flattenSurface);
    r.Field("textureTiling", &RoadMeshComponent::textureTiling);
    r.Field("material", &RoadMeshComponent::material);
}

// A copy keeps the look; it finds its own path and builds its own mesh.
RoadMeshComponent::RoadMeshComponent(const RoadMeshComponent& other)
    : Component(other),
      roadWidth(other.roadWidth),
      thickness(other.thickness),
      flattenSurface(other.flattenSurface),
      textureTiling(other.textureTiling),
      material(other.material) {}

void RoadMeshComponent::Awake() {
    // Written as negated comparisons because each comparison with NaN is false, so NaN is rejected
    // too. One bad value resets all three fields.
    if (!(roadWidth >= 0.f) || !(thickness >= 0.f) || !std::isfinite(textureTiling)) {
        Log::Error(Format("Road mesh |{0}|: width |{1}|, thickness |{2}| and tiling |{3}| must be finite and not negative; "
                          "defaults are used",
                          GetGameObject().Path(), roadWidth, thickness, textureTiling));
        roadWidth = 0.4f;
        thickness = 0.15f;
        textureTiling = 1.f;
    }
}

void RoadMeshComponent::OnEnable() {
    _path = GetComponent<BezierPathComponent>();
    if (BezierPathComponent* path = _path.Get()) {
        _subscription = path->PathUpdated.Subscribe(this, [this] { PathUpdated(); });
        // Updates raised before this subscription were not heard; a differing count reveals them,
        // and the mesh catches up at once.
        if (path->UpdateCount() != _builtForUpdate) PathUpdated();
    }
}

void RoadMeshComponent::OnDisable() {
    if (BezierPathComponent* path = _path.Get()) path->PathUpdated.Unsubscribe(_subscription);
    _subscription = {};
}

void RoadMeshComponent::SetRoadWidth(float width) {
    if (!(width >= 0.f) || !std::isfinite(width)) {
        Log::Error(Format("Road mesh |{0}|: width |{1}| refused", GetGameObject().Path(), width));
        return;
    }
    // Or-ing keeps a change that is still waiting for a rebuild; plain assignment would lose it as
    // soon as a setter was called with the current value.
    _fieldsChanged |= width != roadWidth;
    roadWidth = width;
}

void RoadMeshComponent::SetThickness(float value) {
    if (!(value >= 0.f) || !std::isfinite(value)) {
        Log::Error(Format("Road mesh |{0}|: thickness |{1}| refused", GetGameObject().Path(), value));
        return;
    }
    _fieldsChanged |= value != thickness;
    thickness = value;
}

void RoadMeshComponent::SetFlattenSurface(bool flatten) {
    _fieldsChanged |= flatten != flattenSurface;
    flattenSurface = flatten;
}

void RoadMeshComponent::SetTextureTiling(float tiling) {
    if (!std::isfinite(tiling)) {
        Log::Error(Format("Road mesh |{0}|: texture tiling |{1}| refused", GetGameObject().Path(), tiling));
        return;
    }
    _fieldsChanged |= tiling != textureTiling;
    textureTiling = tiling;
}

void RoadMeshComponent::PathUpdated() {
    BezierPathComponent* path = _path.Get();
    if (path == nullptr) {
        // Looking again here picks up a path component that was not there at enable time. The
        // subscription is made only while enabled, since OnDisable is what ends it.
        path = GetComponent<BezierPathComponent>();
        if (path == nullptr) {
            Log::Error(Format("Road mesh |{0}|: no path on this object to build along", GetGameObject().Path()));
            return;
        }
        _path = path;
        if (IsActiveAndEnabled()) _subscription = path->PathUpdated.Subscribe(this, [this] { PathUpdated(); });
    }
    if (!_fieldsChanged && _builtForUpdate == path->UpdateCount()) return;
    Build(*path);
    // Recorded only after Build, so the early return above skips repeated calls for a path state
    // that is already in the mesh.
    _builtForUpdate = path->UpdateCount();
    _fieldsChanged = false;
}

void RoadMeshComponent::Build(const BezierPathComponent& pathComponent) {
    const VertexPath& path = pathComponent.Path();
    const std::vector<Vector3>& points = path.LocalPoints();
    const std::vector<Vector3>& tangents = path.LocalTangents();
    const std::vector<Vector3>& normals = path.LocalNormals();
    const std::vector<float>& distances = path.LocalDistances();
    const size_t n = points.size();
    // Raised even when the build below empties the mesh, so a reader comparing versions notices
    // that as well.
    ++_mesh.Version;
    if (n < 2) {
        _mesh.Positions.clear();
        _mesh.Normals.clear();
        _mesh.Uvs.clear();
        _mesh.Indices.clear();
        return;
    }

    // Eight vertices a sample: top left/right, bottom left/right, left side top/bottom, right
    // side top/bottom, so each face has its own flat normal.
    constexpr size_t kPerSample = 8;
    _mesh.Positions.resize(n * kPerSample);
    _mesh.Normals.resize(n * kPerSample);
    _mesh.Uvs.resize(n * kPerSample);
    const float half = roadWidth * 0.5f;
    // Serves samples at the very start that have no side direction of their own yet.
    Vector3 lastRight = Math::Right;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 up = flattenSurface ? Math::Up : normals[i];
        Vector3 right = glm::cross(up, tangents[i]);
        // Straight up or down the path has no side: keep the last one.
        right = glm::length2(right) > 1e-12f ? glm::normalize(right) : lastRight;
        lastRight = right;
        // The path runs along the middle of the top surface, and thickness extends downwards from
        // it. At the origin with that frame, width 0.4 and thickness 0.15, the top corners are at
        // x = -0.2 and 0.2 and the bottom ones 0.15 lower.
        const Vector3 topLeft = points[i] - right * half;
        const Vector3 topRight = points[i] + right * half;
        const Vector3 down = up * thickness;
        // Taken from the sample's distance rather than its index, so changing the vertex spacing
        // does not rescale the texture; a distance of 1.5 at tiling 2 gives v = 3.
        const float v = distances[i] * textureTiling;
        const size_t b = i * kPerSample;
        // Each of the four corners appears twice because it belongs to two faces with different
        // normals. The order here must match the normals, the uvs and the corner numbers in
        // kFaces.
        const Vector3 positions[kPerSample] = {topLeft, topRight, topLeft - down, topRight - down,
                                               topLeft, topLeft - down, topRight, topRight - down};
        const Vector3 faceNormals[kPerSample] = {up, up, -up, -up, -right, -right, right, right};
        const Vector2 uvs[kPerSample] = {{0.f, v}, {1.f, v}, {0.f, v}, {1.f, v}, {1.f, v}, {0.f, v}, {0.f, v}, {1.f, v}};
        for (size_t k = 0; k < kPerSample; ++k) {
            _mesh.Positions[b + k] = positions[k];
            _mesh.Normals[b + k] = faceNormals[k];
            _mesh.Uvs[b + k] = uvs[k];
        }
    }

    // Counter-clockwise seen from outside (in our left-handed world): for each face the triangle
    // order below was checked against its outward normal.
    constexpr uint32_t kFaces[8][3] = {
        {0, 1, 8}, {1, 9, 8},     // top: this left, this right, next left …
        {2, 10, 3}, {3, 10, 11},  // bottom
        {4, 12, 5}, {12, 13, 5},  // left side
        {6, 7, 14}, {14, 7, 15},  // right side
    };
    // The triangles depend only on the sample count: most drag points leave it as it was.
    if (_mesh.Indices.size() == (n - 1) * 24) return;
    // Each gap between samples takes 8 triangles, or 24 indices, so five samples need 96. An
    // emptied mesh has size 0 and therefore never matches the test above, which makes the next
    // real build refill the list.
    _mesh.Indices.resize((n - 1) * 24);
    size_t at = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Corners 0 to 7 belong to this sample and 8 to 15 to the next one, which is why the loop
        // stops one sample before the end.
        const auto base = static_cast<uint32_t>(i * kPerSample);
        for (const auto& tri : kFaces)
            for (const uint32_t corner : tri) _mesh.Indices[at++] = base + corner;
    }
}

}  // namespace Platform::Bezier

IRONVALE_REGISTER_COMPONENT(Platform::Bezier::RoadMeshComponent)
