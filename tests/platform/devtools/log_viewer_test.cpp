/*
 * Tests the log viewer in two layers. The table runs LogFilter over a fixed list of lines and
 * compares the rows it returns: which lines pass by level and text, and which neighbours collapse
 * into one row with a count. The last test puts a LogViewer component into an engine and checks
 * its visibility, the text it copies, its totals per level and its frame time history.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/devtools/log_viewer.h"

namespace {

using Platform::LogLevel;
using Platform::LogLine;
using Platform::DevTools::LogFilter;
using Platform::DevTools::LogRow;

// The repeated spawn text is interrupted by a warning with the same words, so collapsing has to
// compare the level as well as the text and may join neighbours only.
const std::vector<LogLine> kLines = {
    {LogLevel::Info, "[CORE] Round |0| status set to |Running|", 1},
    {LogLevel::Info, "[POOL] spawned", 2},
    {LogLevel::Info, "[POOL] spawned", 3},
    {LogLevel::Warning, "[POOL] spawned", 4},
    {LogLevel::Info, "[POOL] spawned", 5},
    {LogLevel::Error, "[UNIT] Missing settings", 6},
    {LogLevel::Error, "[UNIT] Missing settings", 7},
};

// Rows holds the level, text and repeat count expected from kLines after the filter, in log order.
struct FilterCase {
    const char* Name;
    LogFilter Filter;
    std::vector<LogRow> Rows;
};

LogFilter Make(bool info, bool warnings, bool errors, bool collapse, std::string text = {}) {
    LogFilter f;
    f.ShowInfo = info;
    f.ShowWarnings = warnings;
    f.ShowErrors = errors;
    f.Collapse = collapse;
    f.Text = std::move(text);
    return f;
}

// With collapsing on and all levels shown, the four spawn lines give three rows: two infos with
// count 2, the warning, and the last info with count 1.
const FilterCase kCases[] = {
    {"everything_collapsed", Make(true, true, true, true),
     {{LogLevel::Info, "[CORE] Round |0| status set to |Running|", 1}, {LogLevel::Info, "[POOL] spawned", 2},
      {LogLevel::Warning, "[POOL] spawned", 1}, {LogLevel::Info, "[POOL] spawned", 1},
      {LogLevel::Error, "[UNIT] Missing settings", 2}}},
    {"everything_apart", Make(true, true, true, false),
     {{LogLevel::Info, "[CORE] Round |0| status set to |Running|", 1}, {LogLevel::Info, "[POOL] spawned", 1},
      {LogLevel::Info, "[POOL] spawned", 1}, {LogLevel::Warning, "[POOL] spawned", 1},
      {LogLevel::Info, "[POOL] spawned", 1}, {LogLevel::Error, "[UNIT] Missing settings", 1},
      {LogLevel::Error, "[UNIT] Missing settings", 1}}},
    // With the warning hidden, the info lines around it meet and collapse into one row.
    {"hidden_warning_joins_its_neighbours", Make(true, false, false, true, "pool"),
     {{LogLevel::Info, "[POOL] spawned", 3}}},
    {"errors_only", Make(false, false, true, true), {{LogLevel::Error, "[UNIT] Missing settings", 2}}},
    {"text_ignores_case", Make(true, true, true, true, "STATUS SET"),
     {{LogLevel::Info, "[CORE] Round |0| status set to |Running|", 1}}},
    {"text_matches_nothing", Make(true, true, true, true, "fireball"), {}},
};

class LogFilterCase : public testing::TestWithParam<FilterCase> {};

TEST_P(LogFilterCase, ShowsTheRowsItShould) {
    const FilterCase& c = GetParam();
    const std::vector<LogRow> rows = c.Filter.Rows(kLines);
    // A wrong size ends the test here, since the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), c.Rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Level, c.Rows[i].Level) << "row " << i;
        EXPECT_EQ(rows[i].Text, c.Rows[i].Text) << "row " << i;
        EXPECT_EQ(rows[i].Count, c.Rows[i].Count) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LogViewer, LogFilterCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Headless, the viewer keeps the engine log's lines, copies what it shows and samples frame times.
TEST(LogViewer, ReadsTheEngineLogCopiesWhatItShowsAndTimesFrames) {
    Platform::LogCapture quiet;
    // Recent lines are kept for the whole process, so those of earlier tests would turn up in the
    // copied text and the counts.
    Platform::Log::ClearRecent();
    Platform::Engine engine;
    auto& viewer = Platform::GameObject::Create("Viewer").AddComponent<Platform::DevTools::LogViewer>();
    EXPECT_EQ(Platform::DevTools::LogViewer::Current(), &viewer);
    EXPECT_FALSE(viewer.IsShown());
    viewer.Show();
    EXPECT_TRUE(viewer.IsShown());

    Platform::Log::Warning("slow frame");
    Platform::Log::Warning("slow frame");
    Platform::Log::Error("no clip for |Hit|");
    viewer.Filter.Text = "slow";
    // The text filter hides the error, and the two equal warnings collapse into one row marked x2.
    EXPECT_EQ(viewer.CopyText(), "[W] slow frame (x2)\n");
    viewer.Filter.Text.clear();
    viewer.Filter.ShowWarnings = false;
    EXPECT_EQ(viewer.CopyText(), "[E] no clip for |Hit|\n");
    const auto counts = viewer.LevelCounts();
    // The totals ignore both the filter and the collapsing: the two warnings count although
    // warnings are hidden. Index 1 stands for warnings and 2 for errors.
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(counts[2], 1u);

    // Runs ten frames more than the history holds, so the size check shows that surplus samples
    // are dropped. A frame of 1/60 s is about 16.67 ms.
    engine.RunFrames(Platform::DevTools::LogViewer::FrameHistory + 10);
    ASSERT_EQ(viewer.FrameTimes().size(), Platform::DevTools::LogViewer::FrameHistory);
    EXPECT_NEAR(viewer.FrameTimes().back(), 1000.f / 60.f, 0.1f);
    viewer.Hide();
    EXPECT_FALSE(viewer.IsShown());
}

}  // namespace
