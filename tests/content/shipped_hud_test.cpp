// The in-level interface of every shipped level: its controls are thumb-sized and sit in the bands
// above and below the field, never over it, on a 9:16 phone and on a tall one.

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "core/levels_list.h"
#include "platform/render/camera.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "testing/shipped_engine.h"

namespace ContentTesting {
namespace {

// Measures the interface of each listed level against the field once per screen size, with both in
// screen pixels and y up. The size is set before Boot loads, then each level is loaded, run for
// two frames and laid out. The ground rectangle projected through the main camera gives the band
// that controls must avoid, and the world corners of each control give its own band.
struct ScreenCase {
    const char* Name;
    int32_t Width, Height;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as "540x960"
// instead of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.Width << "x" << c.Height; }

class ShippedHud : public Testing::ShippedEngine, public testing::WithParamInterface<ScreenCase> {
protected:
    // The screen size is set through a static call and would outlive the fixture. TearDown also
    // runs after a failed ASSERT, so a test that stops early still gives the size back.
    void TearDown() override {
        Platform::Screen::Reset();
        Testing::ShippedEngine::TearDown();
    }
};

// Screen-pixel bounds (y up) of an interface object.
struct Band {
    float Bottom, Top, Height;
};
// The object must carry a RectTransform. Taking the minimum and maximum makes the result
// independent of corner order: heights 100, 220, 220, 100 give {100, 220, 120}.
Band BoundsOf(const Platform::GameObject& object) {
    std::array<Platform::Vector3, 4> corners;
    object.GetComponent<Platform::UI::RectTransform>()->GetWorldCorners(corners);
    float lo = corners[0].y, hi = corners[0].y;
    for (const auto& c : corners) {
        lo = std::min(lo, c.y);
        hi = std::max(hi, c.y);
    }
    return {lo, hi, hi - lo};
}

TEST_P(ShippedHud, ControlsAreThumbSizedAndStayOffTheField) {
    Platform::Screen::SetSize(GetParam().Width, GetParam().Height);
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    // Pixels of the 1080-wide reference on this screen (the scaler matches the width).
    const float reference = static_cast<float>(GetParam().Width) / 1080.f;
    for (const auto& level : list->levels) {
        ASSERT_TRUE(Platform::SceneManager::LoadScene(level->scene));
        engine->RunFrames(2);
        // The corners read below depend on the layout, so it is brought up to date first.
        Platform::UI::Canvas::UpdateCanvases();
        const Platform::Camera* camera = Platform::Camera::Main();
        ASSERT_NE(camera, nullptr) << level->scene;
        // The field with its border, as the camera sees it.
        float fieldBottom = 1e9f, fieldTop = -1e9f;
        // All four ground corners are projected, so nothing is assumed about which edge lies lower
        // on the screen.
        for (const float x : {-6.5f, 6.5f})
            for (const float z : {-10.5f, 10.5f}) {
                const float y = camera->WorldToScreenPoint({x, 0.f, z}).y;
                fieldBottom = std::min(fieldBottom, y);
                fieldTop = std::max(fieldTop, y);
            }
        const Platform::GameObject* hud = Platform::GameObject::Find("Hud");
        ASSERT_NE(hud, nullptr) << level->scene;
        std::vector<std::string> controls;
        // The argument true takes in inactive buttons, so the booster buttons are measured even in
        // levels that hide them.
        for (const auto* button : hud->GetComponentsInChildren<Platform::UI::Button>(true)) {
            const Platform::GameObject& object = button->GetGameObject();
            controls.push_back(object.Name());
            const Band band = BoundsOf(object);
            // On a 540-wide screen the reference is 0.5, so 120 units mean 60 pixels; the small
            // slack absorbs float rounding.
            EXPECT_GE(band.Height / reference, 120.f - 1e-3f) << level->scene << " " << object.Name();
            EXPECT_TRUE(band.Bottom >= fieldTop || band.Top <= fieldBottom)
                << level->scene << " " << object.Name() << " spans " << band.Bottom << ".." << band.Top
                << " over the field at " << fieldBottom << ".." << fieldTop;
        }
        // Sorting removes the dependence on hierarchy order, while a vector still shows a
        // duplicated name.
        std::sort(controls.begin(), controls.end());
        EXPECT_EQ(controls, (std::vector<std::string>{"BoosterButton", "ExtraUnitButton", "Restart", "Settings", "Shop", "SpeedUp"})) << level->scene;
        for (const char* panel : {"Level", "Coins"}) {
            const Platform::GameObject* object = Platform::GameObject::Find(panel);
            ASSERT_NE(object, nullptr) << panel;
            const Band band = BoundsOf(*object);
            EXPECT_GE(band.Bottom, fieldTop) << level->scene << " " << panel << " is above the field";
        }
        for (const auto* text : hud->GetComponentsInChildren<Platform::UI::Text>(true))
            EXPECT_GE(text->FontSize(), 36) << level->scene << " " << text->GetGameObject().Name();
    }
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

// The names become test name suffixes, so they must be unique and alphanumeric.
const ScreenCase kScreens[] = {{"Reference", 1080, 1920}, {"Small", 540, 960}, {"Tall", 1080, 2400}};
INSTANTIATE_TEST_SUITE_P(Content, ShippedHud, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace ContentTesting
