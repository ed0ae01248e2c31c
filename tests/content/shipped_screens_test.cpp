// The level feedback, the settings menu and the booster buttons of the shipped levels, on the
// shipped content: what each shows, what it stores and what it pays for.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level_core.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "flow/level_prefs.h"
#include "flow/rewarded_ads.h"
#include "framework/sound_system.h"
#include "platform/core/assert.h"
#include "platform/core/transform.h"
#include "platform/sdk/url_opener.h"
#include "platform/sdk/vibration.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_view.h"
#include "testing/shipped_engine.h"

namespace ContentTesting {
namespace {

using Ironvale::LevelFinishType;
using Keystack::Systems::Sound::SoundSystem;

// Runs shipped levels with the rewarded ad request, the vibration and the link opener replaced by
// recorders. Each test loads a level with Play, acts through Tap, game events or the level's
// finish event, and then reads the visible objects, the stored preferences, the sound system or
// the recorders. A recorded ad stays pending until the test calls Done or Failed, so the test
// decides how and when it ends.
class ShippedScreens : public Testing::ShippedEngine {
protected:
    void SetUp() override {
        Testing::ShippedEngine::SetUp();
        // The recorders are in place before Boot loads, so requests made from then on reach them.
        Interface::SetRewardedRequest(
            [this](Interface::RewardedAction done, Interface::RewardedAction failed, const std::string& source) {
                ads.push_back({std::move(done), std::move(failed), source});
            });
        Platform::Sdk::SetVibrationOverride([this] { ++vibrations; });
        Platform::Sdk::SetUrlOpenerOverride([this](const std::string& address) { opened.push_back(address); });
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
        engine->RunFrames(3);
    }
    void Play(std::string_view level) {
        ASSERT_TRUE(Platform::SceneManager::LoadScene(std::string(level)));
        engine->RunFrames(2);
    }

    // An object of the level by its path from a scene root, active or not.
    static Platform::GameObject& At(std::string_view path) {
        // "Hud/Booster/BoosterButton" splits into the root "Hud" and the child path
        // "Booster/BoosterButton". Without a slash, substr(0, npos) yields the whole path and the
        // root itself is returned.
        const size_t slash = path.find('/');
        Platform::GameObject* root = Platform::GameObject::Find(std::string(path.substr(0, slash)));
        IRONVALE_ASSERT(root != nullptr, "the level has this root");
        if (slash == std::string_view::npos) return *root;
        Platform::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        IRONVALE_ASSERT(t != nullptr, "the root has this child");
        return t->GetGameObject();
    }
    // An object under an inactive parent counts as hidden. A path that does not exist trips the
    // assertion in At instead of passing as hidden.
    static bool Shown(std::string_view path) { return At(path).ActiveInHierarchy(); }
    static Platform::UI::Button& ButtonAt(std::string_view path) { return *At(path).GetComponent<Platform::UI::Button>(); }
    // A tap on a control on screen; false when it is not there to tap.
    static bool Tap(std::string_view path) {
        // The click event is invoked directly, so the conditions a real tap depends on are checked
        // here by hand.
        Platform::UI::Button& b = ButtonAt(path);
        if (!b.GetGameObject().ActiveInHierarchy() || !b.IsInteractable()) return false;
        b.OnClick.Invoke();
        return true;
    }
    static Ironvale::LevelCore& Core() { return *Ironvale::LevelCore::Instance(); }
    // Collected afresh on each call, because a restart or an extra spawn point changes the allies.
    // The copied shared pointers keep the units alive while the caller walks the list.
    static std::vector<std::shared_ptr<Ironvale::IUnit>> Allies() {
        std::vector<std::shared_ptr<Ironvale::IUnit>> out;
        for (const auto& u : Core().UnitFabric().GetAllies()) out.push_back(u);
        return out;
    }

    // Both callbacks are kept, so a test can cancel a request, complete it, or report completion
    // twice.
    struct Ad {
        Interface::RewardedAction Done, Failed;
        std::string Source;
    };
    std::vector<Ad> ads;
    int vibrations = 0;
    std::vector<std::string> opened;
};

TEST_F(ShippedScreens, TheStoredAttemptFollowsEveryWayALevelEnds) {
    struct Case {
        const char* Name;
        std::vector<std::optional<LevelFinishType>> Steps;  // nullopt: "StartNextLevel"
        std::optional<int32_t> Stored;                      // nullopt: never written
    };
    // A missing key stands for the first attempt: three losses store 2, 3 and then 4. A win, a
    // rewarded skip or moving on puts the count back to 1, while leaving changes nothing, so 2
    // stays 2 and a missing key stays missing.
    const Case cases[] = {
        {"FirstAttemptWritesNothing", {}, std::nullopt},
        {"Win", {LevelFinishType::Win}, 1},
        {"Lost", {LevelFinishType::Lose}, 2},
        {"LostThrice", {LevelFinishType::Lose, LevelFinishType::Lose, LevelFinishType::Lose}, 4},
        {"WonAfterLosing", {LevelFinishType::Lose, LevelFinishType::Lose, LevelFinishType::Win}, 1},
        {"SkippedAfterLosing", {LevelFinishType::Lose, LevelFinishType::RewardedSkip}, 1},
        {"LeftAfterLosing", {LevelFinishType::Lose, LevelFinishType::Leave}, 2},
        {"LeftAtOnce", {LevelFinishType::Leave}, std::nullopt},
        {"NextLevelAfterLosing", {LevelFinishType::Lose, std::nullopt}, 1},
    };
    Play("Level_02");
    const std::string key(Interface::LevelPrefs::RoundTriesKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one stored key, so each must begin without it.
        Platform::Prefs::DeleteKey(key);
        for (const auto& step : c.Steps) {
            // The finish event is raised directly, without playing the round out. Core() is looked
            // up at each step because Play may have loaded a new level in between.
            if (step) Core().LevelFinishEvent.Invoke(Ironvale::LevelFinishArgs(*step));
            else Platform::UI::GameEvents::Send("StartNextLevel");
            if (!step) Play("Level_02");  // the launcher went on; back to a level of the test
        }
        if (c.Stored) EXPECT_EQ(Platform::Prefs::GetInt(key, -1), *c.Stored);
        else EXPECT_FALSE(Platform::Prefs::HasKey(key));
    }
}

TEST_F(ShippedScreens, OnlyAWinPlaysTheVictorySoundAndVibrates) {
    struct Case {
        LevelFinishType Result;
        size_t Sounds;
        int Vibrations;
    };
    const Case cases[] = {
        {LevelFinishType::Win, 1, 1},
        {LevelFinishType::Lose, 0, 0},
        {LevelFinishType::RewardedSkip, 0, 0},
        {LevelFinishType::Leave, 0, 0},
    };
    Play("Level_02");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Result));
        engine->RunFrames(30);  // whatever was queued has played
        SoundSystem* sound = SoundSystem::Instance();
        ASSERT_NE(sound, nullptr);
        // No frame runs between this reading and the next, so the difference counts just what the
        // finish event queued.
        const size_t queued = sound->QueuedCount();
        // The recorder keeps adding up, so it is zeroed for each result.
        vibrations = 0;
        Core().LevelFinishEvent.Invoke(Ironvale::LevelFinishArgs(c.Result));
        EXPECT_EQ(sound->QueuedCount() - queued, c.Sounds);
        EXPECT_EQ(vibrations, c.Vibrations);
    }
}

TEST_F(ShippedScreens, TheSettingsMenuSwitchesEffectsAndMusicTogetherAndRemembersIt) {
    Play("Level_02");
    // Removes any stored choice, so that the first opening shows the default.
    Platform::Prefs::DeleteKey("SoundOn");
    ASSERT_FALSE(Shown("Results/Settings"));
    ASSERT_TRUE(Tap("Hud/Settings"));
    engine->RunFrames(30);
    ASSERT_TRUE(Shown("Results/Settings"));
    auto* toggle = At("Results/Settings/Sound/Toggle").GetComponent<Platform::UI::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn()) << "nothing stored: on";

    toggle->SetIsOn(false);
    // The -1 fallback tells a stored 0 from a key that was never written. One switch must write
    // both keys.
    EXPECT_EQ(Platform::Prefs::GetInt("SoundOn", -1), 0);
    EXPECT_EQ(Platform::Prefs::GetInt("MusicOn", -1), 0);
    EXPECT_FALSE(SoundSystem::Instance()->SoundOn());
    EXPECT_FALSE(SoundSystem::Instance()->MusicOn());

    // Closed and opened again, it shows what is stored, whatever the control showed meanwhile.
    ASSERT_TRUE(Tap("Results/Settings/Close"));
    engine->RunFrames(30);
    EXPECT_FALSE(Shown("Results/Settings"));
    // Changes the control without telling its listeners, so it shows on while 0 is stored.
    // Reopening must turn it off again, which shows that the menu reads the stored value each time
    // it opens.
    toggle->SetIsOnWithoutNotify(true);
    ASSERT_TRUE(Tap("Hud/Settings"));
    engine->RunFrames(30);
    EXPECT_FALSE(toggle->IsOn());

    toggle->SetIsOn(true);
    EXPECT_EQ(Platform::Prefs::GetInt("SoundOn", -1), 1);
    EXPECT_EQ(Platform::Prefs::GetInt("MusicOn", -1), 1);
    EXPECT_TRUE(SoundSystem::Instance()->SoundOn());
    EXPECT_TRUE(SoundSystem::Instance()->MusicOn());

    // A closed menu hears its switch no more.
    ASSERT_TRUE(Tap("Results/Settings/Close"));
    engine->RunFrames(30);
    // This does notify listeners, but the closed menu must no longer be one of them, so the stored
    // 1 from the previous step remains.
    toggle->SetIsOn(false);
    EXPECT_EQ(Platform::Prefs::GetInt("SoundOn", -1), 1);
}

TEST_F(ShippedScreens, ThePrivacyLinkOpensTheConfiguredHttpsAddressOncePerTap) {
    Play("Level_02");
    // Opens the menu three times and closes it twice, leaving it open. If each opening added
    // another click listener, the single tap below would open the address three times.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Tap("Hud/Settings"));
        engine->RunFrames(30);
        if (i < 2) {
            ASSERT_TRUE(Tap("Results/Settings/Close"));
            engine->RunFrames(30);
        }
    }
    ASSERT_TRUE(Tap("Results/Settings/Privacy"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://privacy.ironvale.example/"});

    // An address that is not https: is refused with one line and opens nothing.
    auto* settings = const_cast<Ironvale::StaticGlobalSettings*>(Ironvale::StaticGlobalSettings::Instance());
    ASSERT_NE(settings, nullptr);
    settings->PrivacyPolicyURL = "http://privacy.ironvale.example/";
    // Drops earlier lines, so the one warning counted below belongs to the refusal.
    log->Clear();
    ASSERT_TRUE(Tap("Results/Settings/Privacy"));
    // Still the one address from the first tap.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 1u);
}

TEST_F(ShippedScreens, BoosterButtonsAreOfferedWhereTheLevelAllowsThem) {
    struct Case {
        const char* Level;
        bool Booster, ExtraUnit;
    };
    const Case cases[] = {
        {"Level_01", false, false},
        {"Level_02", true, true},   // boosters allowed, extra spawn points
        {"Level_03", true, false},  // boosters allowed, no extra spawn points
        {"Level_04", false, false},
    };
    // Every case loads its level anew, so buttons hidden by the previous case's running round can
    // be offered again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        Play(c.Level);
        EXPECT_EQ(Shown("Hud/Booster/BoosterButton"), c.Booster);
        EXPECT_EQ(Shown("Hud/ExtraUnit/ExtraUnitButton"), c.ExtraUnit);
        // A running round hides them.
        Platform::UI::GameEvents::Send("RoundStageRunning");
        EXPECT_FALSE(Shown("Hud/Booster/BoosterButton"));
        EXPECT_FALSE(Shown("Hud/ExtraUnit/ExtraUnitButton"));
    }
}

TEST_F(ShippedScreens, TheBoosterMakesEveryAllyBiggerStrongerAndTougherForTheRestOfTheLevel) {
    Play("Level_02");
    std::map<int32_t, std::pair<int32_t, int32_t>> before;  // id -> max health, damage
    // Keyed by unit id, so the later comparison does not rely on the order of the allies.
    for (const auto& u : Allies()) before[u->Id()] = {u->MaxHealth(), u->Damage()};
    ASSERT_EQ(before.size(), 2u);

    ASSERT_TRUE(Tap("Hud/Booster/BoosterButton"));
    EXPECT_FALSE(Tap("Hud/Booster/BoosterButton")) << "no second request while one runs";
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].Source, "grow_up_button");
    // Cancelling ends the pending request and must bring the button back for another try.
    ads[0].Failed();
    EXPECT_TRUE(Shown("Hud/Booster/BoosterButton"));
    for (const auto& u : Allies()) EXPECT_FLOAT_EQ(u->SizeModifier(), 1.f) << "a cancelled ad buys nothing";

    ASSERT_TRUE(Tap("Hud/Booster/BoosterButton"));
    ASSERT_EQ(ads.size(), 2u);
    ads[1].Done();
    ads[1].Done();  // heard twice: boosts once
    EXPECT_FALSE(Shown("Hud/Booster/BoosterButton"));
    // The two waits bracket the delay: nothing has changed after 0.4 s, and the boost is there
    // after 0.6 s in all.
    RunSeconds(0.4f);
    for (const auto& u : Allies()) EXPECT_FLOAT_EQ(u->SizeModifier(), 1.f) << "not before the delay";
    RunSeconds(0.2f);
    for (const auto& u : Allies()) {
        EXPECT_FLOAT_EQ(u->SizeModifier(), 1.3f);
        // Doubled once, although Done was called twice: a maximum health of 50 must become 100,
        // not 200.
        EXPECT_EQ(u->MaxHealth(), before[u->Id()].first * 2);
        EXPECT_EQ(u->Damage(), before[u->Id()].second * 2);
    }

    // A retry builds the level afresh: the boost is still bought, acts on the new allies and is
    // not offered again.
    Platform::UI::GameEvents::Send("RestartLevel");
    engine->RunFrames(3);
    EXPECT_FALSE(Shown("Hud/Booster/BoosterButton"));
    EXPECT_TRUE(Shown("Hud/ExtraUnit/ExtraUnitButton"));
    // Only the size is compared here, as the values in before were taken from the allies of the
    // earlier load.
    for (const auto& u : Allies()) EXPECT_FLOAT_EQ(u->SizeModifier(), 1.3f);
    // Still the two earlier requests, so the retry did not ask for another ad.
    EXPECT_EQ(ads.size(), 2u);

    // The next level offers it again, and its allies start at their own size.
    Platform::UI::GameEvents::Send("StartNextLevel");
    engine->RunFrames(3);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene().Name(), "Level_03");
    // Level_03 allows boosters, so a visible button shows that the purchase ended with the level.
    EXPECT_TRUE(Shown("Hud/Booster/BoosterButton"));
    for (const auto& u : Allies()) EXPECT_FLOAT_EQ(u->SizeModifier(), 1.f);
}

TEST_F(ShippedScreens, TheExtraUnitButtonSwitchesOnTheLevelsExtraSpawnPointsOnce) {
    Play("Level_02");
    ASSERT_EQ(Allies().size(), 2u);
    ASSERT_FALSE(Shown("GameField/AdditionalDummies/ExtraSpawn_1"));
    ASSERT_TRUE(Tap("Hud/ExtraUnit/ExtraUnitButton"));
    ASSERT_EQ(ads.size(), 1u);
    // Both booster buttons send the same source string, so it cannot tell their requests apart.
    EXPECT_EQ(ads[0].Source, "grow_up_button");
    ads[0].Done();
    EXPECT_FALSE(Shown("Hud/ExtraUnit/ExtraUnitButton"));
    EXPECT_TRUE(Shown("Hud/Booster/BoosterButton")) << "the other booster is bought on its own";
    // Longer than the delay, as in the booster test, so the spawn point has had time to switch on.
    RunSeconds(0.6f);
    EXPECT_TRUE(Shown("GameField/AdditionalDummies/ExtraSpawn_1"));
    // The two allies from the start plus one from the extra spawn point.
    EXPECT_EQ(Allies().size(), 3u);
}

}  // namespace
}  // namespace ContentTesting
