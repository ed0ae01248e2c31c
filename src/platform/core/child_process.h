#pragma once
// Other programs (most often this one again) run as child processes: started with arguments, their
// standard output and error into a file, waited for one at a time or whichever ends first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct ChildEnd {
    int64_t Id = -1;      // the process, as Start returned it
    int32_t ExitCode = -1;  // 128 + the signal when a signal ended it
};

class ChildProcess {
public:
    // Starts `program` with `args` (and the environment, plus `extraEnv` lines "NAME=value"), its
    // input empty and its output and errors appended to nothing but `log`. The id, or none when it
    // could not start.
    [[nodiscard]] static std::optional<int64_t> Start(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args,
                                                      const std::filesystem::path& log,
                                                      const std::vector<std::string>& extraEnv = {});
    // Waits for that child; its exit code (-1 when it is no child of ours).
    static int32_t Wait(int64_t id);
    // Waits for whichever child ends first; none when there is no child left.
    [[nodiscard]] static std::optional<ChildEnd> WaitAny();
    // Start and Wait; -1 when it could not start.
    static int32_t Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& log, const std::vector<std::string>& extraEnv = {});

    // This program's own executable (empty when the system does not tell).
    [[nodiscard]] static std::filesystem::path SelfExecutable();
    // Logical cores of the machine (at least 1).
    [[nodiscard]] static int32_t Cores();
};

}  // namespace Platform
