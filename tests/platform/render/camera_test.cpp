/*
 * Checks how cameras map between world, viewport and screen, how they are registered and ordered,
 * and how they refuse bad settings. The lens tests build one camera per entry of a table, place
 * points in the camera's own frame, and compare its conversions with their inverses, with its
 * matrices and with geometry worked out here. Objects and cameras are created while an Engine is
 * alive. The screen size is static state shared by all tests, so whatever changes it resets it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"

using Platform::Camera;
using Platform::Color;
using Platform::Engine;
using Platform::GameObject;
using Platform::LogCapture;
using Platform::Matrix4x4;
using Platform::Ray;
using Platform::Screen;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Vector4;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Distance along the ray to the sphere's surface; none when it misses.
std::optional<float> HitSphere(const Ray& ray, const Vector3& center, float radius) {
    const Vector3 toCenter = center - ray.Origin;
    // Needs a direction of unit length, which the caller checks first. For a ray from the origin
    // along z and a sphere of radius 0.5 centred at depth 4, along is 4, away2 is 0 and the result
    // is 3.5.
    const float along = glm::dot(toCenter, ray.Direction);
    const float away2 = glm::dot(toCenter, toCenter) - along * along;
    if (away2 > radius * radius) return std::nullopt;
    const float t = along - std::sqrt(radius * radius - away2);
    // A negative distance means that the near surface lies behind the origin, because the sphere
    // is behind it or around it; both count as a miss.
    return t >= 0.f ? std::optional<float>(t) : std::nullopt;
}

struct LensCase {
    const char* Name;
    bool Orthographic;
    float FieldOfView;  // or half height when orthographic
    Vector3 Position;
    Vector3 Euler;
    int ScreenWidth;
    int ScreenHeight;
    // Position and then size, as fractions of the screen: {0, 0, 1, 0.5} is the full width and
    // half the height.
    Vector4 Viewport;
};

// The lenses differ in what they could hide: turned and rolled cameras reveal mixed up axes, and a
// viewport that does not start at zero reveals a forgotten offset.
const LensCase kLenses[] = {
    {"PortraitLookingAhead", false, 60.f, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 1080, 1920, {0.f, 0.f, 1.f, 1.f}},
    {"PortraitPitchedDownOverTheField", false, 45.f, {0.f, 14.f, -16.f}, {58.f, 0.f, 0.f}, 1080, 1920,
     {0.f, 0.f, 1.f, 1.f}},
    {"TurnedAndRolled", false, 70.f, {3.f, -2.f, 5.f}, {-20.f, 135.f, 15.f}, 1080, 1920, {0.f, 0.f, 1.f, 1.f}},
    {"Landscape", false, 60.f, {0.f, 1.f, -5.f}, {10.f, 0.f, 0.f}, 1920, 1080, {0.f, 0.f, 1.f, 1.f}},
    {"LowerHalfViewport", false, 60.f, {0.f, 1.f, -5.f}, {10.f, 30.f, 0.f}, 1080, 1920, {0.f, 0.f, 1.f, 0.5f}},
    {"OrthographicTopDown", true, 8.f, {0.f, 30.f, 0.f}, {90.f, 0.f, 0.f}, 1080, 1920, {0.f, 0.f, 1.f, 1.f}},
    {"OrthographicOffsetViewport", true, 3.f, {2.f, 2.f, -10.f}, {0.f, -25.f, 0.f}, 1080, 1920,
     {0.25f, 0.1f, 0.5f, 0.6f}},
};

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of
// LensCase. Without it, failures would print the bytes of the struct.
void PrintTo(const LensCase& c, std::ostream* out) { *out << c.Name; }

class CameraLens : public testing::TestWithParam<LensCase> {
protected:
    void SetUp() override {
        const LensCase& c = GetParam();
        Screen::SetSize(c.ScreenWidth, c.ScreenHeight);
        GameObject& go = GameObject::Create("Camera");
        go.GetTransform().SetPosition(c.Position);
        go.GetTransform().SetEulerAngles(c.Euler);
        camera = &go.AddComponent<Camera>();
        camera->SetOrthographic(c.Orthographic);
        if (c.Orthographic) {
            camera->SetOrthographicSize(c.FieldOfView);
        } else {
            camera->SetFieldOfView(c.FieldOfView);
        }
        camera->SetViewportRect(c.Viewport);
    }
    // The size is static and would otherwise carry over into the next test.
    void TearDown() override { Screen::Reset(); }

    // Points in front of the camera, given in its own frame, taken to the world.
    [[nodiscard]] std::vector<Vector3> SamplePoints() const {
        const Platform::Transform& t = camera->GetTransform();
        std::vector<Vector3> points;
        // Local z is the depth in front of the camera, here from 0.5 to 25. The offset is rotated
        // before the position is added, because it is given along the camera's own axes.
        for (const Vector3 local : {Vector3(0.f, 0.f, 4.f), Vector3(1.5f, -0.7f, 9.f), Vector3(-2.f, 3.f, 25.f),
                                    Vector3(0.2f, 0.1f, 0.5f)})
            points.push_back(t.Position() + t.Rotation() * local);
        return points;
    }

    // As a member it exists before SetUp creates the first object and is still there during
    // TearDown.
    Engine engine;
    // Made in SetUp as a component of its game object; the fixture just borrows it.
    Camera* camera = nullptr;
};

TEST_P(CameraLens, WorldToScreenAndBackIsTheSamePoint) {
    for (const Vector3& world : SamplePoints()) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        // The way back works because z carries the depth: x and y alone would fit every point
        // along a ray.
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f, "screen round trip");
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-3f, "viewport round trip");
        // Depth is the distance along the forward axis.
        EXPECT_NEAR(screen.z, glm::dot(world - camera->GetTransform().Position(), camera->GetTransform().Forward()), 1e-3f);
    }
}

TEST_P(CameraLens, MatricesAgreeWithThePointConversions) {
    // The renderer draws with the matrices, picking uses the conversions: they must match.
    const Matrix4x4 clipFromWorld = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (const Vector3& world : SamplePoints()) {
        const glm::vec4 clip = clipFromWorld * glm::vec4(world, 1.f);
        // The division by w brings the perspective in. The result runs from -1 to 1, and the
        // checks below map it to the viewport's 0 to 1, so that -1 becomes 0 and 0 becomes 0.5.
        const Vector3 ndc = Vector3(clip) / clip.w;
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        EXPECT_NEAR((ndc.x + 1.f) * 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1.f) * 0.5f, viewport.y, 1e-4f);
    }
}

TEST_P(CameraLens, EdgesOfTheViewLandOnTheEdgesOfItsPixels) {
    const Platform::Transform& t = camera->GetTransform();
    const Vector4 pixels = camera->PixelRect();
    const float depth = 10.f;
    // Half the height the camera sees at this depth. A field of view of 60 degrees gives 10 *
    // tan(30 degrees), about 5.77, while an orthographic camera sees the same height at any depth.
    const float halfHeight = camera->Orthographic()
                                 ? camera->OrthographicSize()
                                 : depth * std::tan(camera->FieldOfView() * 0.5f * Platform::Math::Deg2Rad);
    const Vector3 ahead = t.Position() + t.Forward() * depth;
    ExpectNear(camera->WorldToScreenPoint(ahead), {pixels.x + pixels.z * 0.5f, pixels.y + pixels.w * 0.5f, depth}, 1e-2f,
               "centre");
    // Moving up in the world must lead to the larger y, so screen coordinates start at the bottom.
    ExpectNear(camera->WorldToScreenPoint(ahead + t.Up() * halfHeight), {pixels.x + pixels.z * 0.5f, pixels.y + pixels.w, depth},
               1e-2f, "top edge");
    // The aspect is width over height, so half the height times the aspect is half the width.
    ExpectNear(camera->WorldToScreenPoint(ahead + t.Right() * halfHeight * camera->Aspect()),
               {pixels.x + pixels.z, pixels.y + pixels.w * 0.5f, depth}, 1e-2f, "right edge");
}

TEST_P(CameraLens, ScreenRayHitsTheColliderDrawnUnderThePoint) {
    const float radius = 0.5f;
    for (const Vector3& center : SamplePoints()) {
        const Vector3 screen = camera->WorldToScreenPoint(center);
        // Compares the sphere's nearest depth with the near plane. With a radius of 0.5, this
        // drops the sample at depth 0.5.
        if (screen.z < camera->NearClipPlane() + radius) continue;  // inside the near plane: not pickable
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.Direction), 1.f, 1e-5f);
        const std::optional<float> hit = HitSphere(ray, center, radius);
        ASSERT_TRUE(hit.has_value()) << "ray through the sphere's own screen point";
        // The ray is aimed at the centre, so the centre lies one radius behind the point where the
        // surface is hit.
        ExpectNear(ray.GetPoint(*hit + radius), center, 0.05f, "ray passes through the centre");
        // Well beside the sphere on screen, the ray passes it by.
        const Vector3 beside = camera->WorldToScreenPoint(center + camera->GetTransform().Right() * (radius * 3.f));
        EXPECT_FALSE(HitSphere(camera->ScreenPointToRay({beside.x, beside.y}), center, radius).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Lenses, CameraLens, testing::ValuesIn(kLenses),
                         [](const testing::TestParamInfo<LensCase>& info) { return std::string(info.param.Name); });

TEST(CameraRegistry, MainIsTheFirstEnabledTaggedCameraAndDepthOrdersDrawing) {
    Engine engine;
    GameObject& ui = GameObject::Create("UICamera");
    Camera& uiCamera = ui.AddComponent<Camera>();
    uiCamera.SetDepth(10.f);
    GameObject& gameplay = GameObject::Create("GameplayCamera");
    gameplay.SetTag("MainCamera");
    Camera& gameplayCamera = gameplay.AddComponent<Camera>();
    gameplayCamera.SetDepth(-1.f);

    EXPECT_EQ(Camera::Main(), &gameplayCamera);
    // The camera created second has depth -1 against 10, so it comes first: depth decides here,
    // not the order of creation.
    std::vector<Camera*> order;
    Camera::CamerasByDepth(order);
    EXPECT_EQ(order, (std::vector<Camera*>{&gameplayCamera, &uiCamera}));

    gameplayCamera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "a disabled camera is not the main camera";
    ui.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &uiCamera);
    gameplayCamera.SetEnabled(true);
    // Both cameras are now tagged and enabled. The UI camera was created first and also stayed
    // enabled throughout, so switching the other one back on must not put it in front.
    EXPECT_EQ(Camera::Main(), &uiCamera) << "the earlier enabled one stays first";

    GameObject& clone = Platform::Object::Instantiate(ui);
    EXPECT_EQ(Camera::AllCameras().size(), 3u) << "a clone is a camera of its own";
    // Takes effect at once, with no frame in between. The registry has to drop both cameras before
    // the next query, or Main could return a pointer to a destroyed one.
    Platform::Object::DestroyImmediate(&clone);
    Platform::Object::DestroyImmediate(&ui);
    EXPECT_EQ(Camera::Main(), &gameplayCamera);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST(CameraRegistry, EndsEmptyWithItsEngine) {
    {
        // The inner scope ends the engine before the last check. The registry can be asked without
        // an engine, so entries left in it would point at cameras that are gone.
        Engine engine;
        GameObject::Create("A").AddComponent<Camera>();
        GameObject::Create("B").AddComponent<Camera>();
        EXPECT_EQ(Camera::AllCameras().size(), 2u);
    }
    EXPECT_TRUE(Camera::AllCameras().empty());
}

// Apply is a plain function pointer, so the lambdas in the table cannot capture anything. Logged
// is a part of the error text that tells which setting was refused.
struct RefusalCase {
    const char* Name;
    void (*Apply)(Camera&);
    const char* Logged;
};

// The viewport case starts at x = 1, the right edge, and so shows nothing on the screen. NaN has
// its own entry because every ordering comparison with it is false, so a test for values too small
// or too large would let it through.
const RefusalCase kRefusals[] = {
    {"ZeroFieldOfView", [](Camera& c) { c.SetFieldOfView(0.f); }, "field of view"},
    {"StraightAngleFieldOfView", [](Camera& c) { c.SetFieldOfView(180.f); }, "field of view"},
    {"NegativeOrthographicSize", [](Camera& c) { c.SetOrthographicSize(-1.f); }, "orthographic size"},
    {"NearBeyondFar", [](Camera& c) { c.SetClipPlanes(10.f, 5.f); }, "clip planes"},
    {"NearAtZero", [](Camera& c) { c.SetClipPlanes(0.f, 5.f); }, "clip planes"},
    {"ViewportOutsideTheScreen", [](Camera& c) { c.SetViewportRect({1.f, 0.f, 0.5f, 1.f}); }, "viewport"},
    {"NotANumber", [](Camera& c) { c.SetFieldOfView(std::nanf("")); }, "field of view"},
};

TEST(CameraRefusals, BadValuesLogOneLineAndChangeNothing) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.Name);
        Engine engine;
        Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
        const Vector4 viewport = camera.ViewportRect();
        const float fov = camera.FieldOfView();
        const float size = camera.OrthographicSize();
        const float nearPlane = camera.NearClipPlane();
        // Starts after the camera is made, so the single expected error can come only from the
        // refused call.
        LogCapture log;
        c.Apply(camera);
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.Logged));
        EXPECT_EQ(camera.ViewportRect(), viewport);
        EXPECT_EQ(camera.FieldOfView(), fov);
        EXPECT_EQ(camera.OrthographicSize(), size);
        EXPECT_EQ(camera.NearClipPlane(), nearPlane);
    }
}

TEST(ScreenSize, HeadlessIsPortraitAndRefusesEmptySizes) {
    Screen::Reset();
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_TRUE(Screen::IsPortrait());
    LogCapture log;
    Screen::SetSize(0, 1920);
    // Only the height is bad here, yet the width of 720 must not be taken over either: a refused
    // size changes neither side.
    Screen::SetSize(720, -1);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2u);
    EXPECT_EQ(Screen::Size(), Vector2(1080.f, 1920.f));
    Screen::SetSize(720, 1280);
    Engine engine;
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    EXPECT_FLOAT_EQ(camera.Aspect(), 720.f / 1280.f) << "the aspect follows the screen";
    Screen::Reset();
}

}  // namespace
