#pragma once
// Helpers for the physics tests: a field's layers and quick ways to put colliders in a scene.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"

namespace Testing {

using Platform::GameObject;
using Platform::Vector3;

// One fixed step per frame, so a frame is one step of the world.
inline Platform::EngineConfig OneStepPerFrame() {
    Platform::EngineConfig config;
    config.FrameDelta = 0.02;
    config.FixedDelta = 0.02;
    return config;
}

inline constexpr int32_t kUnits = 8;
inline constexpr int32_t kGround = 9;
inline constexpr int32_t kObstacle = 10;

inline void NameFieldLayers() {
    Platform::Layers::SetName(kUnits, "Units");
    Platform::Layers::SetName(kGround, "Ground");
    Platform::Layers::SetName(kObstacle, "Obstacle");
}

inline void ResetGlobals() {
    Platform::Layers::Reset();
    Platform::Physics::Physics::ResetSettings();
}

inline GameObject& Placed(const char* name, const Vector3& position, int32_t layer) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.SetLayer(layer);
    return go;
}

inline Platform::Physics::BoxCollider& AddBox(GameObject& go, const Vector3& size, bool trigger = false) {
    auto& box = go.AddComponent<Platform::Physics::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

inline Platform::Physics::SphereCollider& AddSphere(GameObject& go, float radius, bool trigger = false) {
    auto& sphere = go.AddComponent<Platform::Physics::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return sphere;
}

// A unit-sized standing capsule (radius 0.35, 1 tall) whose origin is its middle.
inline Platform::Physics::CapsuleCollider& AddUnitCapsule(GameObject& go) {
    auto& capsule = go.AddComponent<Platform::Physics::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.f);
    return capsule;
}

// A flat square of two triangles, `half` to each side of the object's origin, facing up.
inline std::shared_ptr<Platform::Mesh> FlatSquare(float half) {
    auto mesh = std::make_shared<Platform::Mesh>();
    mesh->Positions = {{-half, 0.f, -half}, {half, 0.f, -half}, {half, 0.f, half}, {-half, 0.f, half}};
    mesh->Indices = {0, 3, 2, 0, 2, 1};
    return mesh;
}

inline std::string NameOf(const Platform::Physics::Collider* collider) {
    return collider != nullptr ? collider->GetGameObject().Name() : std::string("(none)");
}

}  // namespace Testing
