// The interface runs every frame: canvases re-place their trees and each pointer is hit-tested
// against every raycast target. A shop screen (three lists of twelve item views, about 200
// graphics) must cost well under a frame: target 0.25 ms for the whole pass with a finger down.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

namespace UI = Platform::UI;
using Platform::GameObject;
using Platform::Vector2;

UI::RectTransform& Rect(Platform::Component& parent, const std::string& name, Vector2 size) {
    GameObject& go = GameObject::Create(name, &parent.GetTransform());
    auto& rect = go.AddComponent<UI::RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

struct ShopScreen {
    Platform::Engine Engine;
    Platform::Input::InputModule& Input = Engine.AddModule(std::make_unique<Platform::Input::InputModule>());
    UI::EventSystem& Events = Engine.AddModule(std::make_unique<UI::EventSystem>());

    ShopScreen() {
        GameObject& root = GameObject::Create("Shop");
        root.AddComponent<UI::Canvas>();
        root.AddComponent<UI::CanvasScaler>();
        auto& panel = Rect(*root.GetComponent<UI::Canvas>(), "Panel", {1000.f, 1500.f});
        panel.GetGameObject().AddComponent<UI::Image>();
        panel.GetGameObject().AddComponent<UI::VerticalLayoutGroup>().SetSpacing(20.f);
        for (int list = 0; list < 3; ++list) {
            auto& row = Rect(panel, "List" + std::to_string(list), {1000.f, 400.f});
            auto& layout = row.GetGameObject().AddComponent<UI::HorizontalLayoutGroup>();
            layout.SetSpacing(10.f);
            for (int i = 0; i < 12; ++i) {
                auto& item = Rect(row, "Item" + std::to_string(i), {150.f, 150.f});
                item.GetGameObject().AddComponent<UI::Image>();
                item.GetGameObject().AddComponent<UI::Toggle>();
                Rect(item, "Icon", {120.f, 120.f}).GetGameObject().AddComponent<UI::Image>();
                Rect(item, "Locked", {150.f, 150.f}).GetGameObject().AddComponent<UI::Image>();
                Rect(item, "Selected", {150.f, 150.f}).GetGameObject().AddComponent<UI::Image>();
                Rect(item, "Level", {150.f, 40.f}).GetGameObject().AddComponent<UI::Text>().SetText("lvl 5");
            }
        }
        Engine.Step();
    }
};

void BM_CanvasUpdate(benchmark::State& state) {
    ShopScreen shop;
    for (auto _ : state) UI::Canvas::UpdateCanvases();
}
BENCHMARK(BM_CanvasUpdate)->Unit(benchmark::kMicrosecond);

void BM_InterfaceRaycast(benchmark::State& state) {
    ShopScreen shop;
    UI::InterfaceHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(UI::GraphicRaycaster::Raycast({540.f, 960.f}, hit));
}
BENCHMARK(BM_InterfaceRaycast)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the shop screen with a finger dragging across it: input, the pointer
// pass (canvases, hit-test, delivery) and the canvases again after the updates.
void BM_ShopFrameWithAFingerDragging(benchmark::State& state) {
    ShopScreen shop;
    auto& script = *shop.Input.Script();
    script.TouchDown(0, {540.f, 960.f});
    shop.Engine.Step();
    float x = 540.f;
    for (auto _ : state) {
        x = x > 900.f ? 200.f : x + 3.f;
        script.TouchMove(0, {x, 960.f});
        shop.Engine.Step();
    }
}
BENCHMARK(BM_ShopFrameWithAFingerDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
