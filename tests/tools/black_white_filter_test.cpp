/*
 * Tests a black-and-white filter whose on/off flag lives in the preferences. A change on the
 * panel's toggle or through the settings stores the flag and then announces it, and running
 * cameras answer by switching their grayscale effect. Cameras and panels are built switched off,
 * wired to the fixture's shared settings object and then activated where the test wants them, and
 * the engine runs a frame before they are checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "platform/ui/toggle.h"
#include "tools/black_white_filter.h"

namespace {

using Platform::GameObject;
using Platform::Prefs;
using Tools::BlackWhiteFilterCamera;
using Tools::BlackWhiteFilterPrefs;
using Tools::BlackWhiteFilterSettings;
using Tools::GDBlackWhiteFilter;

class BlackWhiteFilter : public testing::Test {
protected:
    // The store opens before the engine exists and closes after it is gone, so components can use
    // it for their whole life.
    void SetUp() override {
        Prefs::OpenInMemory();
        engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override {
        engine.reset();
        Prefs::Close();
    }

    // A camera with the filter; `active` false leaves its object switched off.
    BlackWhiteFilterCamera& MakeCamera(const char* name, bool active) {
        GameObject& object = GameObject::CreateInactive(name);
        object.AddComponent<Platform::Camera>();
        auto& filter = object.AddComponent<BlackWhiteFilterCamera>();
        // Set before activation, so the pointer is in place when the filter starts.
        filter._blackWhiteFilterSettings = &settings;
        object.SetActive(active);
        return filter;
    }
    static bool Grey(const BlackWhiteFilterCamera& camera) {
        const auto* effect = camera.GetComponent<Platform::Render::GrayscaleEffect>();
        return effect != nullptr && effect->Enabled();
    }

    GDBlackWhiteFilter& MakePanelToggle() {
        GameObject& object = GameObject::CreateInactive("BlackWhite");
        auto& toggle = object.AddComponent<Platform::UI::Toggle>();
        auto& filter = object.AddComponent<GDBlackWhiteFilter>();
        filter._filterSettings = &settings;
        filter._toggle = &toggle;
        object.SetActive(true);
        return filter;
    }

    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;
    // Filters hold its address; TearDown destroys the engine while this member still exists.
    BlackWhiteFilterSettings settings;
};

TEST_F(BlackWhiteFilter, TheToggleSwitchesEveryRunningCameraAndLateCamerasCatchUp) {
    BlackWhiteFilterCamera& running = MakeCamera("Main", true);
    BlackWhiteFilterCamera& late = MakeCamera("Late", false);
    GDBlackWhiteFilter& panel = MakePanelToggle();
    engine->RunFrames(1);
    // Nothing stored: off, and the toggle shows off.
    EXPECT_FALSE(Prefs::HasKey(BlackWhiteFilterPrefs::Key));
    EXPECT_FALSE(settings.Enabled());
    EXPECT_FALSE(panel._toggle->IsOn());
    EXPECT_FALSE(Grey(running));

    panel._toggle->SetIsOn(true);
    // The fallback of -1 tells a missing key from a stored flag.
    EXPECT_EQ(Prefs::GetInt(BlackWhiteFilterPrefs::Key, -1), BlackWhiteFilterPrefs::ENABLED);
    EXPECT_TRUE(log.Contains("OnToggleChanged"));
    EXPECT_TRUE(Grey(running));
    EXPECT_FALSE(Grey(late)) << "a camera that is off hears nothing";
    late.GetGameObject().SetActive(true);
    engine->RunFrames(1);
    EXPECT_TRUE(Grey(late)) << "caught up when it started";

    // A camera switched off misses the announcement and catches up when it comes back.
    running.SetEnabled(false);
    panel._toggle->SetIsOn(false);
    EXPECT_FALSE(Grey(late));
    // Still grey from before, because the disabled camera did not follow the toggle.
    EXPECT_TRUE(Grey(running));
    running.SetEnabled(true);
    settings.OnStateChanged();
    EXPECT_FALSE(Grey(running));
}

TEST_F(BlackWhiteFilter, TheStoredFlagDecidesAndShowingItWritesNothing) {
    BlackWhiteFilterCamera& camera = MakeCamera("Main", true);
    GDBlackWhiteFilter& panel = MakePanelToggle();
    engine->RunFrames(1);
    // Drops the lines so far, so the check for OnToggleChanged covers just the calls below.
    log.Clear();

    // Written behind the filter's back: the next announcement follows the store.
    BlackWhiteFilterPrefs::SetFilterEnabled(true);
    camera.SetState(settings);
    EXPECT_TRUE(Grey(camera));

    // UpdateToggle shows the flag without the change notification, so nothing is written back.
    panel.UpdateToggle();
    EXPECT_TRUE(panel._toggle->IsOn());
    Prefs::DeleteKey(BlackWhiteFilterPrefs::Key);
    // A missing key reads as off, and showing it must not create the key.
    panel.UpdateToggle();
    EXPECT_FALSE(panel._toggle->IsOn());
    EXPECT_FALSE(Prefs::HasKey(BlackWhiteFilterPrefs::Key));
    EXPECT_FALSE(log.Contains("OnToggleChanged"));

    // UpdateFilter, after a wipe: the cameras hear the absent flag (off) and the toggle shows it.
    panel._toggle->SetIsOnWithoutNotify(true);
    // Both sides are out of date here: the camera is still grey from SetState and the toggle was
    // set on by hand, so each check proves a real change.
    panel.UpdateFilter();
    EXPECT_FALSE(Grey(camera));
    EXPECT_FALSE(panel._toggle->IsOn());

    // Enable / Disable store, then announce.
    settings.Enable();
    EXPECT_TRUE(settings.Enabled());
    EXPECT_TRUE(Grey(camera));
    settings.Disable();
    // Disable writes the off value instead of removing the key; with the key gone this would read
    // -1.
    EXPECT_EQ(Prefs::GetInt(BlackWhiteFilterPrefs::Key, -1), BlackWhiteFilterPrefs::DISABLED);
    EXPECT_FALSE(Grey(camera));
}

}  // namespace
