// The designer panel as it ships in the boot scene, over the shipped levels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/levels_list.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "customizer/customizer_object_config.h"
#include "customizer/unit_skins_category.h"
#include "customizer/unit_visualization.h"
#include "flow/coins_count_channel.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "testing/shipped_engine.h"
#include "tools/black_white_filter.h"
#include "tools/gd_panel.h"
#include "tools/gd_readouts.h"

namespace {

using GDPanel::GdPanel;
using GDPanel::GDJumpLevelButton;
using Platform::GameObject;
using Platform::Prefs;

// Boots the real scene and searches the live objects afresh on each call, so the helpers are of
// use only after Boot(). The lookups pass true because the panel starts hidden and has to be found
// all the same.
class ShippedPanel : public Testing::ShippedEngine {
protected:
    void SetUp() override {
        ShippedEngine::SetUp();
        // The base SetUp has to run first, as the module is added to the engine that it leaves in
        // place. The silent backend lets the boot scene have audio without a sound device.
        engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
    }
    // The game's start: the boot scene, then the frames the launcher needs to load a level.
    void Boot() {
        // A failed ASSERT here leaves only Boot() and not the test that called it, so the tests go
        // on to check the scene or the panel themselves.
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
        engine->RunFrames(4);
    }
    [[nodiscard]] static std::string Active() { return Platform::SceneManager::GetActiveScene().Name(); }
    [[nodiscard]] static GdPanel* Panel() { return Platform::Object::FindObjectOfType<GdPanel>(true); }
    // An object of the panel by its path under the panel's root ("Panel/Ads").
    [[nodiscard]] static GameObject* PanelPart(const std::string& path) {
        GdPanel* panel = Panel();
        if (panel == nullptr) return nullptr;
        // The search starts at the panel's own transform, so a path such as "Panel/Ads" is
        // relative to it. A part that is not there gives null instead of a crash.
        Platform::Transform* part = panel->GetTransform().Find(path);
        return part != nullptr ? &part->GetGameObject() : nullptr;
    }
    // Null comes back both when the part is missing and when it carries no toggle.
    [[nodiscard]] static Platform::UI::Toggle* ToggleOf(const char* name) {
        GameObject* object = PanelPart(std::string("Panel/") + name);
        return object != nullptr ? object->GetComponent<Platform::UI::Toggle>() : nullptr;
    }
    [[nodiscard]] static std::vector<GDJumpLevelButton*> LevelButtons() {
        return Platform::Object::FindObjectsOfType<GDJumpLevelButton>(true);
    }
};

TEST_F(ShippedPanel, StartsHiddenWithOneButtonPerLevelAndJumpsFromTheList) {
    Boot();
    GdPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->Shown());
    ASSERT_NE(panel->_levelSelecter.Get(), nullptr);
    EXPECT_FALSE(panel->_levelSelecter->Showed());

    const auto* list = Ironvale::LevelsList::Instance();
    const auto buttons = LevelButtons();
    // This has to be an ASSERT, since the loop below uses the button's index to read the list of
    // levels.
    ASSERT_EQ(buttons.size(), list->levels.size());
    // In list order: "Lvl 1" names the first level.
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The index counts from 0 and the label from 1, so button 0 reads "Lvl 1".
        EXPECT_EQ(buttons[i]->_levelNum->GetText(), "Lvl " + std::to_string(i + 1));
        EXPECT_EQ(buttons[i]->_levelName->GetText(), list->levels[i]->Name());
    }

    panel->Show();
    panel->ShowLevels();
    EXPECT_TRUE(panel->Shown());
    // Button 2 is the third level. The panel has to be hidden as soon as the click returns, before
    // a frame runs, while the scene is looked at only after three frames.
    buttons[2]->OnButtonClick();
    EXPECT_FALSE(panel->Shown()) << "a jump hides the panel";
    EXPECT_FALSE(panel->_levelSelecter->Showed());
    engine->RunFrames(3);
    EXPECT_EQ(Active(), list->levels[2]->Name());
    // The stored index counts from 1: list index 2 is kept as 3.
    EXPECT_EQ(Prefs::GetInt("LevelIndex", 0), 3);
    // Opened over the level, it counts the level's meshes.
    panel->Show();
    const std::string counts = panel->_trisCount->_trisCountText->GetText();
    // A search with rfind from position 0 can match only at the start of the text. The newline in
    // "vertex: 0\n" below makes that check match a count of exactly zero.
    EXPECT_EQ(counts.rfind("vertex: ", 0), 0u) << counts;
    EXPECT_NE(counts.find("\ntris: "), std::string::npos) << counts;
    EXPECT_EQ(counts.find("vertex: 0\n"), std::string::npos) << counts;
    // The panel outlives the load, still built once.
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(LevelButtons().size(), list->levels.size());
}

TEST_F(ShippedPanel, ClearPrefsTakesTheCoinsFirstThenRestartsAtTheFirstLevelWithAdsOnAndTheFilterOff) {
    Boot();
    GdPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* wallet = panel->_coinsCountChannel.Get();
    ASSERT_NE(wallet, nullptr);
    // Coins, ads and filter are each moved away from the state expected after the wipe; otherwise
    // the checks at the end would pass without ClearPrefs doing anything.
    wallet->AddCoins(250);
    ToggleOf("Ads")->SetIsOn(false);
    ToggleOf("BlackWhite")->SetIsOn(true);
    EXPECT_FALSE(Ironvale::StaticGlobalSettings::Instance()->IsAdsEnabled());
    // The restart has to begin from another level than the first, or arriving at "Level_01" would
    // prove nothing.
    panel->_levelSelecter->LoadLevel("Level_04");
    engine->RunFrames(3);
    ASSERT_EQ(Active(), "Level_04");
    auto* camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto* grey = camera->GetComponent<Platform::Render::GrayscaleEffect>();
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->Enabled());

    // What the wallet's listeners see, and whether the progress was still stored then.
    std::vector<std::pair<int32_t, bool>> heard;
    // Each event notes the new balance and whether "NextLevel" was still stored at that moment.
    // That turns the order of the wipe into a value: true means the coins went before that key.
    auto sub = wallet->OnCoinsCountChanged.Subscribe([&](const Gameplay::Coins::CoinsCountChangedEventArgs& args) {
        heard.emplace_back(args.CountAfter, Prefs::HasKey("NextLevel"));
    });
    panel->Show();
    panel->ClearPrefs();
    // The handler holds a reference to the local vector, so it is taken off the wallet before an
    // ASSERT below can end the test early.
    wallet->OnCoinsCountChanged.Unsubscribe(sub);

    // One event only: the 250 coins have to go in a single change down to 0.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 0);
    EXPECT_TRUE(heard[0].second) << "the coins went after the other keys";
    EXPECT_FALSE(panel->Shown());
    EXPECT_FALSE(ToggleOf("BlackWhite")->IsOn());
    EXPECT_TRUE(ToggleOf("Ads")->IsOn());
    EXPECT_TRUE(Ironvale::StaticGlobalSettings::Instance()->IsAdsEnabled());
    EXPECT_FALSE(Tools::BlackWhiteFilterPrefs::GetFilterEnabled());
    // The effect was fetched from the camera of Level_04, so it is read here, before the frames
    // that bring in Level_01.
    EXPECT_FALSE(grey->Enabled()) << "the running camera heard the wipe";
    EXPECT_EQ(wallet->GetCoins(), 0);
    engine->RunFrames(3);
    EXPECT_EQ(Active(), "Level_01");
    EXPECT_EQ(Prefs::GetInt("LevelIndex", 0), 1);
}

TEST_F(ShippedPanel, ATriedSkinChangesTheFieldNotTheShop) {
    Boot();
    ASSERT_EQ(Active(), "Level_01");
    engine->RunFrames(2);
    auto* category = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitSkinsCategory>(
        "settings/customizer/categories/skins_melee");
    auto* knight =
        Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitSkinConfig>("settings/customizer/skins/melee_knight");
    ASSERT_TRUE(category != nullptr && knight != nullptr);
    const auto* worn = category->GetSelected();
    // The skin to try must differ from the one worn, or the units would show it without any
    // change.
    ASSERT_NE(worn, knight);

    EXPECT_GE(GDPanel::UnitSkinsChanger::ChangeSkin(*category, *knight), 1);
    // The counter guards the loop: with no allies the checks inside would be skipped and the test
    // would pass on nothing.
    int32_t allies = 0;
    for (const auto& unit : Ironvale::LevelCore::Instance()->UnitFabric().GetAllies()) {
        ++allies;
        ASSERT_NE(unit->UnitVisualization(), nullptr);
        EXPECT_EQ(unit->UnitVisualization()->SpawnedUnitSkinConfig(), knight);
    }
    EXPECT_GE(allies, 1);
    // The tried skin is put on the bodies in the field only. The category still has its old
    // selection, and the knight is still not bought.
    EXPECT_EQ(category->GetSelected(), worn);
    EXPECT_FALSE(category->IsBought(knight));
}

TEST_F(ShippedPanel, IsAbsentWhenTheGlobalSettingsSwitchItOff) {
    auto* settings = Ironvale::StaticGlobalSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // The switch has to be off before the scene loads, because the panel looks at it when it
    // wakes. The settings object is shared, so it is put back straight after Boot(), before a
    // check can fail; a failed Boot() still comes back here.
    settings->EnableGDPanel = false;
    Boot();
    settings->EnableGDPanel = true;
    // Switched off as it woke, it never started, so nothing kept it past the level load.
    EXPECT_EQ(Active(), "Level_01");
    GdPanel* panel = Panel();
    // Either outcome counts as switched off: no panel object at all, or one that is still there
    // but inactive.
    EXPECT_TRUE(panel == nullptr || !panel->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Platform::Object::FindObjectOfType<GDPanel::GDPanelOpener>(true), nullptr);
}

// ---------------------------------------------------------------- the opener

struct TapCase {
    // Also used as the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the table.
    const char* Name;
    std::vector<float> Taps;  // real seconds
    bool Opens;
};

// Five taps have to fit in two seconds. The slow row spans 2.4 s and fails, while in the last row
// the taps at 0 and 0.2 are too old to matter and the five from 5.0 to 5.8 span 0.8 s.
const TapCase kTaps[] = {
    {"five_quick_taps", {0.f, 0.3f, 0.6f, 0.9f, 1.2f}, true},
    {"four_taps", {0.f, 0.3f, 0.6f, 0.9f}, false},
    {"too_slow", {0.f, 0.6f, 1.2f, 1.8f, 2.4f}, false},
    {"a_fresh_start_after_a_pause", {0.f, 0.2f, 5.f, 5.2f, 5.4f, 5.6f, 5.8f}, true},
};

class PanelOpener : public ShippedPanel, public testing::WithParamInterface<TapCase> {};

TEST_P(PanelOpener, OpensOnlyOnFiveTapsInTwoSeconds) {
    Boot();
    auto* opener = Platform::Object::FindObjectOfType<GDPanel::GDPanelOpener>();
    ASSERT_NE(opener, nullptr);
    bool opened = false;
    // Tap() stands on the left of the || so that every tap is delivered; the other way round, the
    // taps after an opening would be skipped. The 100 s offset keeps the first tap away from time
    // zero.
    for (float t : GetParam().Taps) opened = opener->Tap(100.f + t) || opened;
    EXPECT_EQ(opened, GetParam().Opens);
    EXPECT_EQ(Panel()->Shown(), GetParam().Opens);
}

INSTANTIATE_TEST_SUITE_P(Tools, PanelOpener, testing::ValuesIn(kTaps),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- readouts

TEST(GDTrisCount, ShowsTheVertexLineAndTheTrianglesOnlyWhenCounted) {
    struct Case {
        bool CountTris;
        const char* Text;
    };
    const Case cases[] = {{true, "vertex: 1200\ntris: 3000"}, {false, "vertex: 1200"}};
    for (const Case& c : cases) {
        // A counter on the stack is enough, as Describe() is given both numbers and needs no
        // scene. With the triangles off, the line break has to go too.
        GDPanel::GDTrisCount count;
        count._countTris = c.CountTris;
        EXPECT_EQ(count.Describe(1200, 3000), c.Text);
    }
}

TEST_F(ShippedPanel, TheLevelListScrollsWithinItsButtons) {
    Boot();
    auto* scroll = Platform::Object::FindObjectOfType<GDPanel::GDLevelListScroll>(true);
    ASSERT_NE(scroll, nullptr);
    auto* content = scroll->content.Get();
    ASSERT_NE(content, nullptr);
    // A list of 45 levels: far taller than the screen.
    const GameObject* prefab = Platform::AssetStore::LoadTemplate("ui/gd_level_button");
    ASSERT_NE(prefab, nullptr);
    while (content->GetTransform().ChildCount() < 45) Platform::Object::Instantiate(*prefab, &content->GetTransform());
    const float max = scroll->MaxScroll();
    // The bound works out at 2700 - 1920 = 780, so the scroll to 400 below lies well inside the
    // range and is not cut off.
    EXPECT_GT(max, 15 * 180.f - 1920.f);
    // The list starts at 0, so a negative step has to be held there instead of leaving a debt of
    // -500 that the next scroll would have to pay back.
    scroll->ScrollBy(-500.f);
    EXPECT_EQ(content->AnchoredPosition().y, 0.f) << "scrolled above the first row";
    scroll->ScrollBy(400.f);
    EXPECT_EQ(content->AnchoredPosition().y, 400.f);
    scroll->ScrollBy(1e6f);
    EXPECT_EQ(content->AnchoredPosition().y, max) << "scrolled past the last row";
}

TEST_F(ShippedPanel, TheFrameRateLabelFirstChangesAQuarterSecondAfterStart) {
    Boot();
    ASSERT_NE(PanelPart("Panel/Fps"), nullptr);
    ASSERT_NE(PanelPart("Panel/Fps")->GetComponent<Utilities::FPSCounter>(), nullptr);
    // A fresh counter: its period starts at its first frame.
    GameObject& probe = GameObject::Create("Probe");
    auto& label = probe.AddComponent<Platform::UI::Text>();
    // The dash stands for a label the counter has not written yet, and the loop below waits for it
    // to go.
    label.SetText("-");
    probe.AddComponent<Utilities::FPSCounter>();
    // This frame opens the counter's period, so the start time is read after it and not before.
    engine->RunFrames(1);
    const float start = Platform::Time::RealtimeSinceStartup();
    int frames = 0;
    // The limit of 60 frames ends the loop if the label never changes, and the checks below then
    // fail instead of hanging.
    while (label.GetText() == "-" && frames < 60) {
        engine->RunFrames(1);
        ++frames;
    }
    const float changedAt = Platform::Time::RealtimeSinceStartup() - start;
    // The change falls on a frame, so the measured time may miss a quarter second by up to one
    // frame of 1/60 s either way.
    EXPECT_GT(changedAt, 0.25f - 1.f / 60.f);
    EXPECT_LE(changedAt, 0.25f + 1.f / 60.f + 1e-4f);
    // The frames of the period (its first frame's too), times four.
    EXPECT_EQ(label.GetText(), std::to_string((frames + 1) * 4) + " FPS");
}

}  // namespace
