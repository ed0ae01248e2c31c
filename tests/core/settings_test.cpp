/*
 * Tests the settings in two ways. The stored switches run against a preferences store opened in a
 * temporary directory, and the authored assets are loaded from the test content through the level
 * fixture, which needs no scene for this. The asset tests cover both defaults for fields a file
 * leaves out and values a file does state.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "core/settings.h"
#include "level_world.h"
#include "platform/assets/asset_store.h"
#include "testing/temp_dir.h"
#include "platform/prefs/prefs.h"

namespace CoreTesting {
namespace {

using Ironvale::StaticGlobalSettings;

// Stored settings in a fresh temporary directory.
class StoredSettings : public testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body. Each test gets a new fixture
    // object, so no case sees what another stored.
    void SetUp() override {
        ASSERT_TRUE(Platform::Prefs::Open(_dir));
    }
    // Runs before the fixture's members are destroyed, so the store is closed while its directory
    // object still exists.
    void TearDown() override {
        Platform::Prefs::Close();
    }

private:
    // Must stay declared above _dir, which is initialised from it; members are built in
    // declaration order.
    Testing::TempDir _scratch{"ironvale-settings"};
    const std::filesystem::path _dir = _scratch.Path();
};

struct AdsSwitchCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* Name;
    bool DesignerPanel;
    std::optional<bool> Stored;  // none: never written
    bool Enabled;
    bool Skip;
};

// The second and fourth rows store the same "off" and differ only in the designer panel: both
// report ads as disabled, but only the second skips them.
const AdsSwitchCase kAdsSwitch[] = {
    {"NothingStoredMeansEnabled", true, std::nullopt, true, false},
    {"SwitchedOffInDesignerModeSkips", true, false, false, true},
    {"SwitchedOnAgain", true, true, true, false},
    {"WithoutDesignerModeNeverSkips", false, false, false, false},
};

class AdsSwitch : public StoredSettings, public testing::WithParamInterface<AdsSwitchCase> {};

TEST_P(AdsSwitch, SkipsAdsOnlyInDesignerModeWithTheSwitchOff) {
    const AdsSwitchCase& c = GetParam();
    StaticGlobalSettings settings;
    settings.EnableGDPanel = c.DesignerPanel;
    // The first test asks whether a value is present, the second what it is. A stored false
    // therefore calls DisableAds, while an empty optional calls neither and leaves the default to
    // be read.
    if (c.Stored) *c.Stored ? settings.EnableAds() : settings.DisableAds();
    EXPECT_EQ(settings.IsAdsEnabled(), c.Enabled);
    EXPECT_EQ(settings.SkipAds(), c.Skip);
}

INSTANTIATE_TEST_SUITE_P(Core, AdsSwitch, testing::ValuesIn(kAdsSwitch),
                         [](const testing::TestParamInfo<AdsSwitchCase>& info) { return info.param.Name; });

TEST_F(StoredSettings, ResetInterstitialDataForgetsTheFirstLaunchMark) {
    Platform::Prefs::SetInt(Ironvale::AdsSettings::InitialInterstitialDoneKey, 1);
    Ironvale::AdsSettings().ResetInterstitialData();
    // Looks for the key's presence, not its value, so a reset that merely wrote 0 under it would
    // fail. The literal has to match the constant used above.
    EXPECT_FALSE(Platform::Prefs::HasKey("InitialInterstitialDone"));
}

// The values other parts of the game build their rules on, as an authored asset that leaves the
// field out gets them: read from files that name only the asset's type (tests/core/data/settings/
// bare), so a reader that zeroes or drops what a file does not say is caught, as is a changed
// default.
TEST_F(LevelFixture, AssetsThatLeaveAFieldOutKeepItsAuthoringDefault) {
    const auto* unit = Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/bare/unit");
    const auto* ads = Platform::AssetStore::Load<Ironvale::AdsSettings>("settings/bare/ads");
    const auto* global = Platform::AssetStore::Load<StaticGlobalSettings>("settings/bare/global");
    const auto* level = Platform::AssetStore::Load<Ironvale::LevelSettings>("settings/bare/level");
    const auto* booster = Platform::AssetStore::Load<Ironvale::BoosterSettings>("settings/bare/booster");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(booster, nullptr);
    // A field left out must not be reported as a problem either.
    EXPECT_TRUE(Platform::AssetStore::Problems().empty());

    EXPECT_EQ(unit->type, Ironvale::UnitType::Archer);
    EXPECT_EQ(unit->attackDistance, 1.f);
    EXPECT_EQ(unit->moveSpeed, 5.f);
    EXPECT_EQ(unit->spawnerColor, Platform::Color(1.f));
    EXPECT_EQ(unit->pathWidth, 0.4f);
    ASSERT_EQ(booster->effects.size(), 1u);
    EXPECT_EQ(booster->effects[0].modifier, 1.1f) << "a listed effect without a modifier boosts by 10 %";
    EXPECT_EQ(booster->effects[0].effect, Ironvale::BoosterEffect::Hitpoints);
    // Only the sum is pinned: 30 and 30 would pass, and so would 20 and 40.
    EXPECT_EQ(ads->initialDelayForInterstitial + ads->minDelayBetweenInterstitial, 60);
    EXPECT_EQ(global->globalGameSpeedMultiplier, 1.f) << "a round clock that does not stand still";
    EXPECT_EQ(global->minDrawDistance, 0.2f);
    EXPECT_TRUE(global->EnableGDPanel);
    EXPECT_TRUE(level->boosterButton);
}

TEST_F(LevelFixture, AuthoredSettingsReadWithTheirFieldNames) {
    const auto* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, Ironvale::LevelsList::Instance()) << "found once, then held";
    ASSERT_EQ(list->levels.size(), 3u);
    EXPECT_EQ(list->levels[1]->Name(), "Level_Tutorial");
    EXPECT_EQ(list->levels[1]->materials.size(), 2u);
    EXPECT_FALSE(list->levels[1]->boosterButton);
    ASSERT_EQ(list->loopLevels.size(), 1u);

    const auto* mage = Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/mage");
    ASSERT_NE(mage, nullptr);
    EXPECT_EQ(mage->type, Ironvale::UnitType::Mage);
    // 0xF6 is 246, so about 0.965. The tolerance of 0.001 is below one colour step of 1/255, about
    // 0.004, so a neighbouring byte fails.
    EXPECT_NEAR(mage->spawnerColor.b, 0xF6 / 255.f, 1e-3f);

    const auto* global = StaticGlobalSettings::Instance();
    ASSERT_NE(global, nullptr);
    EXPECT_NE(global->WinEffect, nullptr);
    // 0x80 gives about 0.502; a plain 0.5 would miss by about 0.002 and fail.
    EXPECT_NEAR(global->FriendAgroZoneColor.a, 0x80 / 255.f, 1e-3f);
    // Asked last, so that it covers all the loads above.
    EXPECT_TRUE(Platform::AssetStore::Problems().empty());
}

}  // namespace
}  // namespace CoreTesting
