// Frames of a full field on this machine's GL (a software renderer where there is no GPU): 300 figures of
// 10 parts each, the sun's shadow map, and an interface layer of texts and bars at 540 × 960.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_painter.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using Platform::GameObject;
using Platform::Vector3;
using namespace Platform::Render;
using namespace Platform::Geometry;

// Position and scale are local to the parent, so a part is placed relative to its figure. The
// renderer is given the address of the caller's material, which lets many parts share one.
GameObject& Part(PrimitiveType type, const Vector3& at, const Vector3& scale, Material& material, GameObject& parent) {
    GameObject& go = GameObject::Create("Part", &parent.GetTransform());
    go.GetTransform().SetLocalPosition(at);
    go.GetTransform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>().SetPrimitive(type);
    go.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
    return go;
}

// Body, head, two arms, two legs, a hat, a weapon, a shield and a base: ten parts.
void Figure(const Vector3& at, Material& side, Material& wood, Material& stone) {
    // The root carries no mesh and only places the figure. Of its ten parts seven take the side's
    // colour, one the wood and two the stone, so 300 figures make 3000 mesh renderers out of four
    // materials.
    GameObject& root = GameObject::Create("Figure");
    root.GetTransform().SetPosition(at);
    Part(PrimitiveType::Capsule, {0.f, 0.45f, 0.f}, {0.4f, 0.3f, 0.4f}, side, root);
    Part(PrimitiveType::Sphere, {0.f, 0.95f, 0.f}, {0.3f, 0.3f, 0.3f}, side, root);
    Part(PrimitiveType::Cylinder, {-0.25f, 0.5f, 0.f}, {0.1f, 0.15f, 0.1f}, side, root);
    Part(PrimitiveType::Cylinder, {0.25f, 0.5f, 0.f}, {0.1f, 0.15f, 0.1f}, side, root);
    Part(PrimitiveType::Cylinder, {-0.1f, 0.12f, 0.f}, {0.12f, 0.12f, 0.12f}, side, root);
    Part(PrimitiveType::Cylinder, {0.1f, 0.12f, 0.f}, {0.12f, 0.12f, 0.12f}, side, root);
    Part(PrimitiveType::Cone, {0.f, 1.2f, 0.f}, {0.35f, 0.3f, 0.35f}, side, root);
    Part(PrimitiveType::Box, {0.35f, 0.6f, 0.15f}, {0.05f, 0.6f, 0.05f}, wood, root);
    Part(PrimitiveType::Box, {-0.35f, 0.5f, 0.1f}, {0.05f, 0.35f, 0.3f}, stone, root);
    Part(PrimitiveType::Cylinder, {0.f, 0.01f, 0.f}, {0.7f, 0.01f, 0.7f}, stone, root);
}

// Builds the scene once, then times whole engine steps over it. The first argument is the number
// of figures and the second turns the sun's shadows on or off, so the two runs with 300 figures
// differ by the cost of shadows alone.
void BM_FieldFrame(benchmark::State& state) {
    // The last argument, 0, keeps a driver already set in the environment. It has to be set before
    // the window opens, as SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::Engine engine;
    auto& render = engine.AddModule(std::make_unique<RenderModule>());
    InstallCanvasDrawing(render);
    WindowOptions options;
    options.Hidden = true;
    // With vsync on, a frame would wait for the display and the timing would show its refresh rate
    // instead of the work.
    options.Vsync = false;
    if (!render.OpenWindow(options)) {
        state.SkipWithError("no GL window");
        return;
    }
    // Owns the materials for the whole run. Each sits in its own allocation, so the raw pointers
    // handed out by make stay valid when the vector grows.
    std::vector<std::unique_ptr<Material>> materials;
    auto make = [&](const char* hex) {
        auto m = std::make_unique<Material>();
        const unsigned v = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        // Splits RRGGBB into channels from 0 to 1: 3B82F6 gives 59, 130 and 246, or about 0.23,
        // 0.51 and 0.96. Alpha is fixed at 1.
        m->SetMainColor({((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, 1.f});
        materials.push_back(std::move(m));
        return materials.back().get();
    };
    Material* blue = make("3B82F6");
    Material* red = make("EF4444");
    Material* wood = make("A16207");
    Material* stone = make("9CA3AF");
    Material* ground = make("8BC34A");

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.f, 17.f, -17.5f});
    cameraObject.GetTransform().SetEulerAngles({55.f, 0.f, 0.f});
    cameraObject.AddComponent<Platform::Camera>().SetFieldOfView(50.f);
    GameObject::Create("Sun").GetTransform().SetEulerAngles({50.f, 150.f, 0.f});
    GameObject::Find("Sun")->AddComponent<Light>().SetShadows(state.range(1) != 0 ? LightShadows::Soft : LightShadows::None);
    GameObject& field = GameObject::Create("Ground");
    field.GetTransform().SetLocalScale({12.f, 0.5f, 20.f});
    field.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
    field.AddComponent<MeshRenderer>().SetSharedMaterial(ground);
    const auto figures = static_cast<int>(state.range(0));
    for (int i = 0; i < figures; ++i) {
        // Fifteen figures to a row, x from -5.5 to 5.5; twenty rows take z from -9 to 9. Figure
        // 299 is column 14, row 19, at (5.5, 9). With 100 figures only the first seven rows are
        // used, the last of them in part.
        const float x = -5.5f + static_cast<float>(i % 15) * (11.f / 14.f);
        const float z = -9.f + static_cast<float>(i / 15) * (18.f / 19.f);
        // The first half by index is blue, so with 300 figures rows 0 to 9 are blue and rows 10 to
        // 19 red.
        Figure({x, 0.f, z}, i < figures / 2 ? *blue : *red, *wood, *stone);
    }

    // The interface: a title, a row of counters and a health bar per ten figures.
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Platform::UI::Canvas>();
    canvasObject.AddComponent<Platform::UI::CanvasScaler>();
    // Adds one centred text under the canvas; every label gets the same 900 × 150 rectangle,
    // whatever its font size.
    auto label = [&](const std::string& text, const Platform::Vector2& at, int size) {
        GameObject& go = GameObject::Create("Label", &canvasObject.GetTransform());
        auto& rect = go.AddComponent<Platform::UI::RectTransform>();
        rect.SetSizeDelta({900.f, 150.f});
        rect.SetAnchoredPosition(at);
        auto& t = go.AddComponent<Platform::UI::Text>();
        t.SetText(text);
        t.SetFontSize(size);
        t.SetAlignment(Platform::UI::TextAnchor::MiddleCenter);
    };
    label("Уровень 12", {0.f, 850.f}, 90);
    // Six counters reading 0 to 500, spaced 120 apart from y = 700 down to 100.
    for (int i = 0; i < 6; ++i) label("Монеты " + std::to_string(100 * i), {0.f, 700.f - 120.f * static_cast<float>(i)}, 48);
    for (int i = 0; i < 30; ++i) {
        GameObject& go = GameObject::Create("Bar", &canvasObject.GetTransform());
        auto& rect = go.AddComponent<Platform::UI::RectTransform>();
        rect.SetSizeDelta({120.f, 18.f});
        // Thirty bars step 31 units from x = -450 to 449. Each is 120 wide, so neighbours overlap.
        // Their number is fixed and does not follow the figure count.
        rect.SetAnchoredPosition({-450.f + 31.f * static_cast<float>(i), -700.f});
        auto& image = go.AddComponent<Platform::UI::Image>();
        image.SetType(Platform::UI::ImageType::Filled);
        // Each bar has a different fill, from 0.3 for the first to 0.88 for the last.
        image.SetFillAmount(0.3f + 0.02f * static_cast<float>(i));
        image.SetColor({0.93f, 0.27f, 0.27f, 1.f});
    }
    Platform::UI::Canvas::UpdateCanvases();
    engine.RunFrames(3);  // uploads and glyphs out of the way

    for (auto _ : state) engine.Step();
    // Read once after the loop, which itself adds or removes nothing in the scene.
    const FrameStats stats = render.Stats();
    // As a rate, the count is divided by the elapsed time, which is wall time here because of
    // UseRealTime: 120 steps in 2 seconds show as 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["meshes"] = stats.Instances;
    state.counters["triangles"] = stats.Triangles;
    Platform::Screen::Reset();
}
// Figures, shadows on or off: the target is 300 figures with shadows.
BENCHMARK(BM_FieldFrame)->Args({300, 1})->Args({300, 0})->Args({100, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
