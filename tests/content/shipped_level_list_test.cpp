// The shipped level list as the launcher walks it: the main levels in order, then the loop levels
// in a fresh order every cycle, numbered on and on.

#include <set>
#include <string>
#include <vector>

#include "core/levels_list.h"
#include "platform/ui/game_events.h"
#include "testing/shipped_engine.h"

namespace ContentTesting {
namespace {

using Platform::Prefs;
namespace Keys = Ironvale::LevelKeys;

// Drives the launcher through stored preferences and the "StartNextLevel" event, then compares the
// active scene's name with the level names. The preferences must be written before Boot loads,
// because that is where the launcher picks its level.
class ShippedLevelList : public Testing::ShippedEngine {
protected:
    [[nodiscard]] static std::string Active() { return Platform::SceneManager::GetActiveScene().Name(); }
    // The frames let the scene change take effect before Active() is read.
    void Advance() {
        Platform::UI::GameEvents::Send("StartNextLevel");
        engine->RunFrames(3);
    }
};

TEST_F(ShippedLevelList, FinishingTheLastMainLevelEntersLoopModeAndACyclePlaysEachLoopLevelOnce) {
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->loopLevels.size(), 2u) << "loop mode needs levels to play";
    // A multiset, so a level listed twice among the loop levels must also be played twice in a
    // cycle.
    std::multiset<std::string> loopNames;
    for (const auto& level : list->loopLevels) {
        ASSERT_NE(level, nullptr);
        ASSERT_NE(list->FindLevel(level->Name()), nullptr) << level->Name() << " must be an entry of the level list";
        EXPECT_EQ(level->Name().find(' '), std::string::npos) << "the pool is space-separated";
        loopNames.insert(level->Name());
    }
    const std::string last = list->levels.back()->Name();
    // Puts the player on the last main level; the index counts from one, so with 10 main levels it
    // is 10.
    Prefs::SetString(Keys::NextLevel, last);
    Prefs::SetInt(Keys::LevelIndex, static_cast<int32_t>(list->levels.size()));
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    engine->RunFrames(3);
    ASSERT_EQ(Active(), last);
    ASSERT_FALSE(Prefs::HasKey(Keys::LoopLevels));

    // Only which levels are played is compared, as their order may differ in every cycle.
    std::multiset<std::string> played;
    for (size_t i = 0; i < loopNames.size(); ++i) {
        Advance();
        played.insert(Active());
        EXPECT_TRUE(Prefs::HasKey(Keys::LoopLevels)) << "in loop mode for good";
        EXPECT_EQ(Prefs::GetString(Keys::NextLevel), Active());
    }
    EXPECT_EQ(played, loopNames);
    // Each advance adds one: 10 main and 4 loop levels would end at 14.
    EXPECT_EQ(Prefs::GetInt(Keys::LevelIndex), static_cast<int32_t>(list->levels.size() + loopNames.size()));
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace ContentTesting
