#pragma once
// `ironvale solve` and `ironvale report`: the level solver and the level report page, run from the
// program's command line. Both play through the program itself (see playthroughs.h).

#include <string>
#include <vector>

namespace Ironvale::Solver {

// `args` without the command word; the exit code: 0 won (or page written), 1 no win within the
// budget, 2 bad input (one line on standard error).
int SolveCommand(const std::vector<std::string>& args);
int ReportCommand(const std::vector<std::string>& args);

[[nodiscard]] const char* SolveUsage();

}  // namespace Ironvale::Solver
