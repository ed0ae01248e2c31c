// The lines a session adds to the trace: every coin change with the balance before and after, and
// every level load with the stored progress.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/sim_trace.h"
#include "core/levels_list.h"
#include "flow/coins_count_channel.h"
#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "testing/temp_dir.h"

namespace {

// GoogleTest builds a new fixture for each test, so the stream and the temporary directory are not
// shared between tests.
class SessionTrace : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Prefs::Open(_dir.Path()));
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        engine = std::make_unique<Platform::Engine>();
    }
    // The trace goes first, while the engine and the open prefs still exist. Prefs are closed
    // here, before the members, _dir among them, are destroyed.
    void TearDown() override {
        trace.reset();
        engine.reset();
        Platform::Prefs::Close();
    }

    std::unique_ptr<Platform::Engine> engine;
    std::ostringstream out;
    // Holds the address of out, so out has to be declared above it. It is built before SetUp runs,
    // when there is no engine yet.
    std::unique_ptr<Ironvale::App::SimTrace> trace = std::make_unique<Ironvale::App::SimTrace>(&out);

private:
    Testing::TempDir _dir{"ironvale-trace"};
};

// Watching starts before the first AddCoins so that 0 to 50 is recorded. Taking 80 from 50 is
// refused and writes nothing; taking 30 leaves 20, which makes two lines.
TEST_F(SessionTrace, WritesEveryCoinChangeAndNoRefusal) {
    trace->WatchCoins();
    auto* wallet = Platform::AssetStore::Load<Gameplay::Coins::CoinsCountChannel>("settings/CoinsCountChannel");
    ASSERT_NE(wallet, nullptr);
    wallet->AddCoins(50);
    EXPECT_FALSE(wallet->TryTakeCoins(80));
    EXPECT_TRUE(wallet->TryTakeCoins(30));
    EXPECT_EQ(out.str(),
              "{\"f\":0,\"t\":0.0000,\"ev\":\"coins\",\"before\":0,\"after\":50}\n"
              "{\"f\":0,\"t\":0.0000,\"ev\":\"coins\",\"before\":50,\"after\":20}\n");
}

// The first load runs before any key is stored and writes null for all three. The second writes 12
// as a bare number, and the quotes in the loop list come out escaped with the trailing space kept.
TEST_F(SessionTrace, ALevelLoadCarriesTheStoredProgress) {
    trace->LevelLoad("Level_01");
    Platform::Prefs::SetString(Ironvale::LevelKeys::NextLevel, "Loop_02");
    Platform::Prefs::SetInt(Ironvale::LevelKeys::LevelIndex, 12);
    Platform::Prefs::SetString(Ironvale::LevelKeys::LoopLevels, "Loop_01 \"x\" ");
    trace->LevelLoad("Loop_02");
    EXPECT_EQ(out.str(),
              "{\"f\":0,\"t\":0.0000,\"ev\":\"level_load\",\"name\":\"Level_01\",\"level_index\":null,"
              "\"next_level\":null,\"loop_levels\":null}\n"
              "{\"f\":0,\"t\":0.0000,\"ev\":\"level_load\",\"name\":\"Loop_02\",\"level_index\":12,"
              "\"next_level\":\"Loop_02\",\"loop_levels\":\"Loop_01 \\\"x\\\" \"}\n");
}

}  // namespace
