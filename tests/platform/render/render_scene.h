#pragma once
// A small field for the renderer's tests: warm green ground, a stone box, a blue unit-like
// figure (capsule body, sphere head), the sun with shadows, a gameplay camera behind and above,
// and an overlay canvas with one line of text.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace Testing {

using Platform::Color;
using Platform::GameObject;
using Platform::Vector3;
using Platform::Render::Material;
using Platform::Geometry::PrimitiveType;

inline const Color kGround{0.545f, 0.765f, 0.290f, 1.f};  // #8BC34A
inline const Color kStone{0.612f, 0.639f, 0.686f, 1.f};   // #9CA3AF
inline const Color kBlue{0.231f, 0.510f, 0.965f, 1.f};    // #3B82F6

// Materials made in code live as long as the test holds them.
struct MaterialSet {
    std::vector<std::unique_ptr<Material>> Owned;
    Material& Make(const Color& color) {
        auto m = std::make_unique<Material>();
        m->SetMainColor(color);
        Owned.push_back(std::move(m));
        return *Owned.back();
    }
};

inline GameObject& AddShape(PrimitiveType type, const Vector3& position, const Vector3& scale, Material& material,
                            Platform::Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(std::string("Shape"), parent);
    go.GetTransform().SetLocalPosition(position);
    go.GetTransform().SetLocalScale(scale);
    go.AddComponent<Platform::Geometry::MeshFilter>().SetPrimitive(type);
    go.AddComponent<Platform::Render::MeshRenderer>().SetSharedMaterial(&material);
    return go;
}

// A figure one unit tall standing on the ground at `position`.
inline GameObject& AddFigure(const Vector3& position, Material& body) {
    GameObject& root = GameObject::Create("Figure");
    root.GetTransform().SetPosition(position);
    AddShape(PrimitiveType::Capsule, {0.f, 0.4f, 0.f}, {0.5f, 0.4f, 0.5f}, body, &root.GetTransform());
    AddShape(PrimitiveType::Sphere, {0.f, 0.95f, 0.f}, {0.35f, 0.35f, 0.35f}, body, &root.GetTransform());
    return root;
}

inline Platform::Camera& AddGameplayCamera() {
    GameObject& go = GameObject::Create("Main Camera");
    go.SetTag("MainCamera");
    go.GetTransform().SetPosition({0.f, 9.f, -9.f});
    go.GetTransform().SetEulerAngles({45.f, 0.f, 0.f});
    auto& camera = go.AddComponent<Platform::Camera>();
    camera.SetFieldOfView(50.f);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.f});
    return camera;
}

inline Platform::Render::Light& AddSun() {
    GameObject& go = GameObject::Create("Sun");
    // From behind the field on the left, so shadows fall towards the camera and to the right.
    go.GetTransform().SetEulerAngles({50.f, 150.f, 0.f});
    return go.AddComponent<Platform::Render::Light>();
}

struct FieldScene {
    MaterialSet Materials;
    GameObject* Ground = nullptr;
    GameObject* Box = nullptr;
    GameObject* Figure = nullptr;
    Platform::Camera* Camera = nullptr;

    void Build() {
        Camera = &AddGameplayCamera();
        AddSun();
        Ground = &AddShape(PrimitiveType::Plane, {0.f, 0.f, 0.f}, {1.2f, 1.f, 2.f}, Materials.Make(kGround));
        Box = &AddShape(PrimitiveType::Box, {-2.f, 0.75f, 0.f}, {1.5f, 1.5f, 1.5f}, Materials.Make(kStone));
        Figure = &AddFigure({2.f, 0.f, -1.f}, Materials.Make(kBlue));
    }
};

}  // namespace Testing
