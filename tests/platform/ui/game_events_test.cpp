/*
 * Exercises the event hub with one listener for all names and one for a single name, both
 * registered under the same owner address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/game_events.h"

namespace {

TEST(GameEvents, NamedListenersHearOnlyTheirEvent) {
    std::vector<std::string> heard;
    int owner = 0;
    auto all = Platform::UI::GameEvents::Listen(&owner, [&](const std::string& name) { heard.push_back(name); });
    Platform::UI::GameEvents::Listen(&owner, "LevelStarted", [&] { heard.push_back("started!"); });
    Platform::UI::GameEvents::Send("LevelStarted");
    Platform::UI::GameEvents::Send("RestartLevel");
    Platform::UI::GameEvents::Unlisten(all);
    Platform::UI::GameEvents::Send("LevelStarted");
    // The last entry stands alone because the catch-all listener was removed before the third
    // send, while the named one stayed.
    EXPECT_EQ(heard, (std::vector<std::string>{"LevelStarted", "started!", "RestartLevel", "started!"}));
    Platform::UI::GameEvents::UnlistenAll(&owner);
    EXPECT_EQ(Platform::UI::GameEvents::ListenerCount(), 0u);
}

}  // namespace
