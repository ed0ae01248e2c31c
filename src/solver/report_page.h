#pragma once
// The level report page: one static HTML file, nothing fetched, over every level of the list — the
// level's picture with the winning paths drawn on it, the rounds it needs, its pass rate as an
// inline chart, the time the win takes, and the objects the win uses. The page carries its data as
// JSON too (`<script type="application/json" id="report-data">`), so a check can hold the drawn
// page against it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "solver/level_layout.h"
#include "solver/search.h"

namespace Ironvale::Solver {

struct LevelPicture {
    std::filesystem::path File;  // a PNG; empty when none could be taken
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Problem;         // why none was taken: the exit code and the run's last log line
};

struct LevelRow {
    int32_t Index = 0;      // place in the level list, from 1
    SolveReport Report;
    LevelLayout Layout;
    LevelPicture Picture;
    std::string Problem;    // why the level could not be solved at all
};

// The level names of `sim --describe` without a level.
[[nodiscard]] std::vector<std::string> LevelListFromJson(std::string_view text);

// Renders the level offscreen (`ironvale play --screenshot`); the picture, or an empty one.
[[nodiscard]] LevelPicture TakePicture(const std::filesystem::path& program, const std::string& level,
                                       const std::vector<std::string>& extraArgs, const std::filesystem::path& work);

// index.html in `dir`; false with the reason in `error`.
[[nodiscard]] bool WritePage(const std::filesystem::path& dir, const std::vector<LevelRow>& rows, std::string& error);

// The page's text (what WritePage writes).
[[nodiscard]] std::string PageHtml(const std::vector<LevelRow>& rows);

}  // namespace Ironvale::Solver
