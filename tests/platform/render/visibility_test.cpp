#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/visibility.h"

namespace {

using Platform::Camera;
using Platform::Engine;
using Platform::GameObject;
using Platform::Vector3;
using namespace Platform::Render;
using namespace Platform::Geometry;

// Counts what it hears, and switches itself on when seen and off when not, as the rotators do.
class Watcher final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Watcher, Platform::Component)
    int Shown = 0;
    int Hidden = 0;
    void OnBecameVisible() override {
        ++Shown;
        SetEnabled(true);
    }
    void OnBecameInvisible() override {
        ++Hidden;
        SetEnabled(false);
    }
};

class Visibility : public testing::Test {
protected:
    void SetUp() override {
        engine.AddModule(std::make_unique<RenderModule>());
        auto& cam = GameObject::Create("Camera");
        camera = &cam.AddComponent<Camera>();  // at the origin looking along +z
        auto& go = GameObject::Create("Box");
        go.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
        renderer = &go.AddComponent<MeshRenderer>();
        watcher = &go.AddComponent<Watcher>();
        watcher->SetEnabled(false);
        box = &go;
    }
    void Place(const Vector3& p) {
        box->GetTransform().SetPosition(p);
        engine.Step();
    }
    Engine engine;  // headless: no window, the same test
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    MeshRenderer* renderer = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(Visibility, CallbacksOnlyWhenTheAnswerChanges) {
    struct Step {
        Vector3 Position;
        bool Visible;
    };
    const Step steps[] = {
        {{0.f, 0.f, 10.f}, true},    // in front
        {{0.f, 0.f, 20.f}, true},    // still in front: no new call
        {{0.f, 0.f, -10.f}, false},  // behind
        {{50.f, 0.f, 10.f}, false},  // far off to the side
        {{3.6f, 0.f, 10.f}, true},   // its centre is out of the portrait view, its edge in
        {{0.f, 0.f, 2000.f}, false}, // past the far plane
    };
    int shown = 0, hidden = 0;
    bool was = false;
    for (const Step& s : steps) {
        Place(s.Position);
        if (s.Visible && !was) ++shown;
        if (!s.Visible && was) ++hidden;
        was = s.Visible;
        EXPECT_EQ(renderer->IsVisible(), s.Visible) << s.Position;
        EXPECT_EQ(watcher->Shown, shown) << s.Position;
        EXPECT_EQ(watcher->Hidden, hidden) << s.Position;
        // The disabled watcher heard it and switched itself on.
        EXPECT_EQ(watcher->Enabled(), s.Visible);
    }
}

TEST_F(Visibility, CullingMaskAndSwitchingOffCountAsUnseen) {
    Place({0.f, 0.f, 10.f});
    ASSERT_TRUE(renderer->IsVisible());
    box->SetLayer(8);
    camera->SetCullingMask(~(1u << 8));
    engine.Step();
    EXPECT_FALSE(renderer->IsVisible());
    EXPECT_EQ(watcher->Hidden, 1);
    camera->SetCullingMask(0xFFFFFFFFu);
    engine.Step();
    EXPECT_TRUE(renderer->IsVisible());
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsVisible());
    EXPECT_EQ(watcher->Hidden, 2);
    renderer->SetEnabled(true);
    camera->SetEnabled(false);  // no camera: nobody sees anything
    engine.Step();
    EXPECT_FALSE(renderer->IsVisible());
}

// The box a renderer is tested by follows its scale, its mesh and its filter, also when its
// position stays where it was.
TEST_F(Visibility, BoundsFollowScaleMeshAndFilter) {
    Place({4.2f, 0.f, 10.f});  // a unit box just beyond the right edge of the portrait view
    ASSERT_FALSE(renderer->IsVisible());
    box->GetTransform().SetLocalScale(Vector3(3.f));
    engine.Step();
    EXPECT_TRUE(renderer->IsVisible()) << "grown into view";
    box->GetTransform().SetLocalScale(Vector3(1.f));
    engine.Step();
    EXPECT_FALSE(renderer->IsVisible());

    auto* filter = box->GetComponent<MeshFilter>();
    Platform::Mesh big = *filter->SharedMesh();
    for (Vector3& p : big.Positions) p *= 3.f;
    filter->SetMesh(big);
    engine.Step();
    EXPECT_TRUE(renderer->IsVisible()) << "a bigger mesh, same placement";

    Platform::Object::Destroy(*filter);
    engine.Step();
    EXPECT_FALSE(renderer->IsVisible()) << "no filter: nothing drawn";
    box->AddComponent<MeshFilter>().SetMesh(big);
    engine.Step();
    EXPECT_TRUE(renderer->IsVisible()) << "a new filter is found";
}

// Headless runs without cameras: renderers seen before are told once, and nothing stays marked.
TEST_F(Visibility, WithoutCamerasNothingStaysSeen) {
    const size_t before = Renderer::VisibleCount();
    Place({0.f, 0.f, 10.f});
    auto& other = GameObject::Create("Other");
    other.GetTransform().SetPosition({0.f, 1.f, 12.f});
    other.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Sphere);
    other.AddComponent<MeshRenderer>();
    engine.Step();
    EXPECT_EQ(Renderer::VisibleCount(), before + 2);
    Platform::Object::Destroy(other);
    engine.Step();
    EXPECT_EQ(Renderer::VisibleCount(), before + 1) << "a destroyed renderer is no longer counted";

    camera->SetEnabled(false);
    engine.Step();
    EXPECT_FALSE(renderer->IsVisible());
    EXPECT_EQ(Renderer::VisibleCount(), before);
    Place({0.f, 0.f, 20.f});
    engine.RunFrames(3);
    EXPECT_EQ(watcher->Hidden, 1) << "told once";
    camera->SetEnabled(true);
    engine.Step();
    EXPECT_TRUE(renderer->IsVisible());
    EXPECT_EQ(watcher->Shown, 2);
}

TEST(Frustum, BoxesAgainstAPerspectiveView) {
    Engine engine;
    auto& cam = GameObject::Create("Camera").AddComponent<Camera>();
    cam.GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // looking straight down
    const Frustum f = Frustum::Of(cam);
    EXPECT_TRUE(f.Intersects({{-1.f, -11.f, -1.f}, {1.f, -9.f, 1.f}}));
    EXPECT_FALSE(f.Intersects({{-1.f, 9.f, -1.f}, {1.f, 11.f, 1.f}}));
    EXPECT_FALSE(f.Intersects({{-1.f, -0.2f, 5.f}, {1.f, -0.1f, 6.f}}));
}

}  // namespace
