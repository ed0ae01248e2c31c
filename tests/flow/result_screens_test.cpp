// The victory screen pays each won attempt once and its multiplied reward once; the defeat screen,
// the skip control and the completion text follow the game events.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "flow/coins_prefs.h"
#include "flow/level_complete_index.h"
#include "flow/lose_menu.h"
#include "flow/skip_level_button.h"
#include "flow/rewarded_ads.h"
#include "flow/victory_menu.h"
#include "flow_world.h"
#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_view.h"

namespace FlowTesting {
namespace {

using Gameplay::Coins::CoinsPrefs;

// tests/flow/data/scenes/Results.json: reward 50, multiplier 3, decline shown after 1 s,
// skip offered from the second attempt. Rewarded ads wait until the test ends them.
class ResultScreens : public FlowWorld {
protected:
    // Sends game events into the results scene and reads back the balance, the texts, the controls
    // and the ad requests. SetUp replaces the rewarded-ad request with one that only stores its
    // two callbacks, so a test decides if and when an ad ends, even after the screen is gone. The
    // path helpers look objects up on each call, which matters because the table tests load the
    // scene again for every case. Pointers taken from an earlier load must not be used after it.
    void SetUp() override {
        FlowWorld::SetUp();
        Interface::SetRewardedRequest(
            [this](Interface::RewardedAction done, Interface::RewardedAction failed, const std::string& source) {
                ads.push_back({std::move(done), std::move(failed), source});
            });
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Results"));
        engine->Step();
    }
    struct Ad {
        Interface::RewardedAction Done, Failed;
        std::string Source;
    };
    // An object below the canvas by its path ("NoThanks/View"), active or not.
    static Platform::GameObject& At(std::string_view path) {
        Platform::GameObject* canvas = Platform::GameObject::Find("Canvas");
        IRONVALE_ASSERT(canvas != nullptr, "the scene has a canvas");
        // Searches from the canvas transform so that hidden children are found too; the tests need
        // them to check that something is not shown.
        Platform::Transform* t = canvas->GetTransform().Find(path);
        IRONVALE_ASSERT(t != nullptr, "the canvas has this child");
        return t->GetGameObject();
    }
    // The control when it is on screen; null otherwise (a tap then does nothing).
    static Platform::UI::Button* ButtonAt(std::string_view path) {
        Platform::GameObject& go = At(path);
        // Looks at the whole chain of parents, since a control that is itself active is still off
        // screen under a hidden parent. Whether it is interactable is a separate question, left to
        // the button.
        return go.ActiveInHierarchy() ? go.GetComponent<Platform::UI::Button>() : nullptr;
    }
    static std::string TextAt(std::string_view path) { return At(path).GetComponent<Platform::UI::Text>()->GetText(); }
    static Interface::VictoryMenu* Menu() {
        return Platform::GameObject::Find("Victory")->GetComponent<Interface::VictoryMenu>();
    }
    std::vector<Ad> ads;
};

// Each step acts on the screen or on the latest ad. Complete and CompleteAgain make the same call;
// two names let a row say that the second is a repeat.
enum class Op { Victory, Double, Complete, CompleteAgain, Cancel, Decline, Leave, NextAttempt };

TEST_F(ResultScreens, EachWonAttemptPaysOnceAndItsMultipliedRewardOnce) {
    struct Case {
        const char* Name;
        std::vector<Op> Ops;
        int32_t Balance;
        size_t Requests;
    };
    // A victory pays 50. A watched ad adds the rest of the tripled reward, 50 x 3 - 50 = 100,
    // which makes 150. Cancelling adds nothing but allows another request, hence two requests in
    // that row. An ad already running still pays after the player declines or leaves, and only a
    // new attempt makes the 50 payable again, for 100 in all.
    const Case cases[] = {
        {"Victory", {Op::Victory}, 50, 0},
        {"SecondAnnouncement", {Op::Victory, Op::Victory}, 50, 0},
        {"Multiplied", {Op::Victory, Op::Double, Op::Complete}, 150, 1},
        {"DoubleTap", {Op::Victory, Op::Double, Op::Double, Op::Complete}, 150, 1},
        {"TapAfterMultiplied", {Op::Victory, Op::Double, Op::Complete, Op::Double}, 150, 1},
        {"CompletionHeardTwice", {Op::Victory, Op::Double, Op::Complete, Op::CompleteAgain}, 150, 1},
        {"VictoryAfterMultiplied", {Op::Victory, Op::Double, Op::Complete, Op::Victory, Op::Double}, 150, 1},
        {"Cancelled", {Op::Victory, Op::Double, Op::Cancel}, 50, 1},
        {"CancelledThenWatched", {Op::Victory, Op::Double, Op::Cancel, Op::Double, Op::Complete}, 150, 2},
        {"WatchedAfterLeavingTheScreen", {Op::Victory, Op::Double, Op::Leave, Op::Complete}, 150, 1},
        {"WatchedAfterDeclining", {Op::Victory, Op::Double, Op::Decline, Op::Complete}, 150, 1},
        {"DeclinedThenTapped", {Op::Victory, Op::Decline, Op::Double}, 50, 0},
        {"NextAttemptPaysAgain", {Op::Victory, Op::NextAttempt, Op::Victory}, 100, 0},
        {"TapBeforeAnyVictory", {Op::Double}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Balance, stored ads and scene all start anew, so no row sees the payments or callbacks
        // of the one before.
        CoinsPrefs::SetCoinsCount(0);
        ads.clear();
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Results"));
        engine->Step();
        for (Op op : c.Ops) {
            switch (op) {
                case Op::Victory: Platform::UI::GameEvents::Send("LevelVictory"); break;
                // Does nothing while the control is off screen, which is how the row without a
                // victory ends with no request.
                case Op::Double: if (auto* b = ButtonAt("Double")) b->Press(); break;
                // The row must have made a request earlier, as back() on an empty vector is
                // undefined. The ad stays in the list, so its completion can be called again.
                case Op::Complete: ads.back().Done(); break;
                case Op::CompleteAgain: ads.back().Done(); break;
                case Op::Cancel: ads.back().Failed(); break;
                // Calls the menu directly: the decline control appears only after 1 s, while each
                // step here lasts a single frame.
                case Op::Decline: Menu()->NoThanksButton(); break;
                // Loading another scene takes the victory menu away while the ad's callbacks are
                // still held by the test.
                case Op::Leave: ASSERT_TRUE(Platform::SceneManager::LoadScene("Counter")); break;
                case Op::NextAttempt: Platform::UI::GameEvents::Send("LevelStarted"); break;
            }
            engine->Step();
        }
        EXPECT_EQ(CoinsPrefs::GetCoinsCount(), c.Balance);
        EXPECT_EQ(ads.size(), c.Requests);
        for (const Ad& ad : ads) EXPECT_EQ(ad.Source, "double_coins_button");
    }
}

TEST_F(ResultScreens, TheOfferReadsTheRewardAndTheCollectedTextCountsUpToTheWhole) {
    Platform::UI::GameEvents::Send("LevelVictory");
    EXPECT_EQ(TextAt("Enemies"), "x0") << "no round controller, no enemies";
    EXPECT_EQ(TextAt("Collected"), "+50");
    // The offer names what the ad would add to the 50 already collected, not the total of 150.
    EXPECT_EQ(TextAt("Offer"), "+100");
    EXPECT_TRUE(ButtonAt("Double")->Interactable());
    EXPECT_FALSE(ButtonAt("Next")->Interactable());
    EXPECT_TRUE(At("NoThanks").ActiveSelf());
    EXPECT_FALSE(At("NoThanks/View").ActiveSelf()) << "the decline waits";
    // 80 frames are about 1.33 s, enough to pass the delay of 1 s.
    engine->RunFrames(80);
    EXPECT_TRUE(At("NoThanks/View").ActiveSelf()) << "and shows after its delay";

    ButtonAt("Double")->Press();
    EXPECT_FALSE(ButtonAt("Double")->Interactable()) << "no second request while one runs";
    // Ending the ad without a reward must free the control again and leave the collected text as
    // it was.
    ads.back().Failed();
    EXPECT_TRUE(ButtonAt("Double")->Interactable());
    EXPECT_EQ(TextAt("Collected"), "+50");

    ButtonAt("Double")->Press();
    ads.back().Done();
    EXPECT_TRUE(ButtonAt("Next")->Interactable());
    EXPECT_FALSE(At("NoThanks").ActiveSelf());
    std::vector<int> shown;
    for (int i = 0; i < 30; ++i) {
        engine->Step();
        // Skips the leading "+" to compare numbers; as text, "50" would sort after "150".
        shown.push_back(std::stoi(TextAt("Collected").substr(1)));
    }
    EXPECT_EQ(shown.back(), 150);
    EXPECT_LT(shown.front(), 150) << "it counts, it does not jump";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);

    // Cleared so that the first entry is the one caused by the press, recorded while Results is
    // still the active scene.
    events.clear();
    ButtonAt("Next")->Press();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "StartNextLevel@Results");
}

TEST_F(ResultScreens, TheSkipControlComesAfterRepeatedAttemptsAndSkipsForAWatchedAd) {
    struct Case {
        const char* Name;
        std::vector<std::string> Events;  // sent in order; "tap", "done", "fail" act on the control and its ad
        bool Shown;
        int SkipsSent;
    };
    // One defeat is not enough; the restart after it begins the second attempt and brings the
    // control. Going on to the next level hides it and starts the count over, so a single defeat
    // there does not show it. An ad that ends after the player has gone on sends no skip.
    const Case cases[] = {
        {"OneDefeat", {"LevelDefeat"}, false, 0},
        {"DefeatThenRestart", {"LevelDefeat", "RestartLevel"}, true, 0},
        {"Watched", {"LevelDefeat", "RestartLevel", "tap", "done"}, true, 1},
        {"DoubleTap", {"LevelDefeat", "RestartLevel", "tap", "tap", "done"}, true, 1},
        {"Cancelled", {"LevelDefeat", "RestartLevel", "tap", "fail"}, true, 0},
        {"NextLevelHidesAndResets", {"LevelDefeat", "RestartLevel", "StartNextLevel", "LevelDefeat"}, false, 0},
        {"WatchedAfterGoingOn", {"LevelDefeat", "RestartLevel", "tap", "StartNextLevel", "done"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ads.clear();
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Results"));
        engine->Step();
        // Comes after the load and the first frame, so only events from the row's own steps are
        // counted.
        events.clear();
        for (const std::string& e : c.Events) {
            if (e == "tap") {
                if (auto* b = ButtonAt("Skip")) b->Press();
            } else if (e == "done") {
                ads.back().Done();
            } else if (e == "fail") {
                ads.back().Failed();
            } else {
                Platform::UI::GameEvents::Send(e);
            }
        }
        EXPECT_EQ(At("Skip").ActiveSelf(),
                  c.Shown);
        // Compares whole entries, so a skip sent from any other scene would not count.
        EXPECT_EQ(std::count(events.begin(), events.end(), "SkipLevel@Results"), c.SkipsSent);
        for (const Ad& ad : ads) EXPECT_EQ(ad.Source, "skip_level_button");
        // Of the rows above only the cancelled one gets here: the control is shown, an ad was
        // requested and no skip was sent.
        if (c.Shown && c.SkipsSent == 0 && !ads.empty()) {
            EXPECT_TRUE(ButtonAt("Skip")->Interactable()) << "a cancelled ad gives the control back";
        }
    }
}

TEST_F(ResultScreens, TheDefeatViewComesWithADefeatAndGoesWithTheNextAttempt) {
    auto* view = At("LoseView").GetComponent<Platform::UI::UIView>();
    EXPECT_FALSE(view->IsVisible());
    // Each event has to close the view by itself, so the defeat is sent again every round. No
    // frame runs in between: the view must change within the Send call.
    for (const char* leave : {"RestartLevel", "StartNextLevel", "SkipLevel", "LevelStarted"}) {
        SCOPED_TRACE(leave);
        Platform::UI::GameEvents::Send("LevelDefeat");
        EXPECT_TRUE(view->IsVisible());
        Platform::UI::GameEvents::Send(leave);
        EXPECT_FALSE(view->IsVisible());
    }
}

TEST_F(ResultScreens, OutsideTheLevelListTheCompletionTextIsItsRawFormat) {
    // A number is stored, yet the text keeps its {0}, because the Results scene is not a level of
    // the list.
    Platform::Prefs::SetInt("LevelIndex", 7);
    Platform::UI::GameEvents::Send("LevelVictory");
    EXPECT_EQ(TextAt("Complete"), "Level {0} done");
}

}  // namespace
}  // namespace FlowTesting
