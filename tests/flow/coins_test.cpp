// The coin wallet: stored first, heard after; the counter and the coin burst.

#include <algorithm>
#include <string>
#include <vector>

#include "flow/coins_count_channel.h"
#include "flow/coins_prefs.h"
#include "flow/display_coin_counter.h"
#include "flow/ui_coins_move_animation.h"
#include "platform/core/time.h"
#include "flow_world.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace FlowTesting {
namespace {

using Gameplay::Coins::CoinsCountChangedEventArgs;
using Gameplay::Coins::CoinsCountChannel;
using Gameplay::Coins::CoinsPrefs;

// Tests the coin channel on its own, then the counter and the burst in a scene. Wallet listens to
// the channel asset and writes down every change together with the balance readable at that
// moment, which makes the order of storing and telling visible. CounterScreen adds a loaded scene
// that starts at 100 coins, and its tests change the balance through the same channel, then step
// frames and read the text.
class Wallet : public FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        channel = Platform::AssetStore::Load<CoinsCountChannel>("settings/CoinsCountChannel");
        ASSERT_NE(channel, nullptr);
        subscription = channel->OnCoinsCountChanged.Subscribe([this](const CoinsCountChangedEventArgs& args) {
            // The last value is read inside the callback: adding 15 to 100 must give 100, 115, 15,
            // 115. Telling listeners before storing would leave 100 there.
            heard.push_back({args.CountBefore, args.CountAfter, args.CountChange(), channel->GetCoins()});
        });
    }
    void TearDown() override {
        // The handler captures this fixture while the channel belongs to the asset store, so it is
        // detached before the fixture goes.
        channel->OnCoinsCountChanged.Unsubscribe(subscription);
        FlowWorld::TearDown();
    }
    struct Heard {
        int32_t Before, After, Change, StoredThen;
        bool operator==(const Heard&) const = default;
    };
    CoinsCountChannel* channel = nullptr;
    Platform::Subscription subscription;
    std::vector<Heard> heard;
};

TEST_F(Wallet, EveryChangeIsStoredBeforeItsListenersHearIt) {
    EXPECT_EQ(channel->GetCoins(), 0) << "a fresh install";
    struct Case {
        const char* Name;
        int32_t Balance;
        bool Take;
        int32_t Amount;
        bool Accepted;
        int32_t After;
    };
    // Adding 100 to 2147483600 would pass the int32_t limit, so the balance stops at 2147483647.
    // Adding -8 to 5 goes through to -3: only taking is refused for lack of coins.
    const Case cases[] = {
        {"Add", 100, false, 15, true, 115},
        {"AddNothing", 7, false, 0, true, 7},
        {"AddNegative", 5, false, -8, true, -3},
        {"AddPastTheTop", 2147483600, false, 100, true, 2147483647},
        {"TakeAll", 30, true, 30, true, 0},
        {"TakeOneTooMany", 30, true, 31, false, 30},
        {"TakeSome", 30, true, 12, true, 18},
    };
    for (const Case& c : cases) {
        // Sets the balance past the channel; the list is cleared afterwards so it holds nothing
        // but the operation under test.
        CoinsPrefs::SetCoinsCount(c.Balance);
        heard.clear();
        // AddCoins has no refusal to report, so the comma expression counts it as accepted.
        const bool accepted = c.Take ? channel->TryTakeCoins(c.Amount) : (channel->AddCoins(c.Amount), true);
        EXPECT_EQ(accepted, c.Accepted) << c.Name;
        EXPECT_EQ(Platform::Prefs::GetInt(CoinsPrefs::Key), c.After) << c.Name;
        if (c.Accepted) {
            // Exactly one notice per accepted call, even for an amount of 0. At the top the change
            // heard is 47, what was really added, not the 100 asked for.
            EXPECT_EQ(heard, (std::vector<Heard>{{c.Balance, c.After, c.After - c.Balance, c.After}})) << c.Name;
        } else {
            EXPECT_TRUE(heard.empty()) << c.Name << ": a refusal is not a change";
        }
        EXPECT_TRUE(channel->CanTakeCoins(c.After)) << c.Name;
        // At the largest int32_t, adding 1 would overflow, which is undefined for signed numbers.
        if (c.After < 2147483647) {
            EXPECT_FALSE(channel->CanTakeCoins(c.After + 1)) << c.Name;
        }
    }
}

// The counter and the burst of tests/flow/data/scenes/Counter.json.
class CounterScreen : public Wallet {
protected:
    void SetUp() override {
        Wallet::SetUp();
        // Stored before the scene loads, so the counter comes up showing 100.
        CoinsPrefs::SetCoinsCount(100);
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Counter"));
        engine->Step();
        text = Platform::GameObject::Find("Count")->GetComponent<Platform::UI::Text>();
    }
    // What the counter shows on each of the next `frames` frames.
    std::vector<std::string> Frames(int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            engine->Step();
            shown.push_back(text->GetText());
        }
        return shown;
    }
    Platform::UI::Text* text = nullptr;
};

TEST_F(CounterScreen, CountsUpFromTheOldBalanceToExactlyTheNewOne) {
    EXPECT_EQ(text->GetText(), "100") << "the balance before the first frame";
    channel->AddCoins(15);
    EXPECT_EQ(text->GetText(), "100") << "the frame of the change still shows the old balance";
    const auto shown = Frames(16);
    EXPECT_EQ(shown.back(), "115");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(std::stoi(shown[i - 1]), std::stoi(shown[i])) << "never back";
    // 107 is about halfway from 100 to 115 and has to appear on some frame; a faster or coarser
    // count could step over it and fail here.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "107"), shown.end()) << "it counts, it does not jump";
}

TEST_F(CounterScreen, CountsOnWhileTheGameIsPaused) {
    Platform::Time::SetTimeScale(0.f);
    channel->AddCoins(15);
    EXPECT_EQ(Frames(16).back(), "115");
    // Put back so the zero scale does not outlast this test.
    Platform::Time::SetTimeScale(1.f);
}

TEST_F(CounterScreen, ADisabledCounterDoesNotCountAndShowsTheBalanceWhenShownAgain) {
    auto* counter = Platform::GameObject::Find("Counter");
    counter->SetActive(false);
    channel->AddCoins(15);
    (void)Frames(16);
    EXPECT_EQ(text->GetText(), "100");
    counter->SetActive(true);
    counter->GetComponent<Gameplay::Coins::DisplayCoinCounter>()->Show();
    EXPECT_EQ(text->GetText(), "115") << "written at once";
}

TEST_F(CounterScreen, ABurstFliesItsCoinsToTheTargetAndLeavesNothingBehind) {
    auto* burst = Platform::GameObject::Find("Burst")->GetComponent<Gameplay::Coins::UiCoinsMoveAnimation>();
    // Counts direct children of the root objects whose names begin with "Coin"; deeper objects and
    // the roots themselves are not looked at.
    auto coins = [] {
        int32_t n = 0;
        for (Platform::GameObject* root : Platform::SceneManager::GetActiveScene().GetRootGameObjects())
            for (const auto& child : root->Children()) n += child->Name().rfind("Coin", 0) == 0 ? 1 : 0;
        return n;
    };
    const int32_t before = Platform::Prefs::GetInt(CoinsPrefs::Key);
    burst->StartAnimation();
    engine->Step();
    EXPECT_EQ(coins(), 1) << "the first coin leaves at once";
    // At 60 frames a second 0.1 s is 6 frames, so the second and third coins leave about 6 and 12
    // frames after the first, inside these 15.
    engine->RunFrames(15);
    EXPECT_EQ(coins(), 3) << "one every 0.1 s";
    engine->RunFrames(40);
    EXPECT_EQ(coins(), 0) << "each is gone when it arrives";
    EXPECT_EQ(Platform::Prefs::GetInt(CoinsPrefs::Key), before) << "a burst pays nothing";
}

}  // namespace
}  // namespace FlowTesting
