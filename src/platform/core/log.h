#pragma once
// The engine log: every line goes to logs/ironvale.log in the data directory (once opened; the
// file is rotated by size) and to an in-memory ring buffer that the log viewer and tests read;
// lines from the terminal level up also go to stderr.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/format.h"

namespace Platform {

enum class LogLevel : int32_t { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel Level = LogLevel::Info;
    std::string Text;
    uint64_t Frame = 0;  // engine frame the line was written in
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Opens (appending) the file sink; false and an error line when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // When the file would pass maxBytes it becomes <file>.1 (.1 becomes .2 …); keptFiles old
    // files are kept, older ones deleted.
    static constexpr uint64_t DefaultRotateBytes = 4u << 20;
    static constexpr int32_t DefaultKeptFiles = 3;
    static void SetRotation(uint64_t maxBytes, int32_t keptFiles);

    static void SetStderrEnabled(bool enabled);
    [[nodiscard]] static bool StderrEnabled();
    // The least severe level written to stderr (info by default; the program keeps the
    // terminal to warnings and errors unless asked for more).
    static void SetTerminalLevel(LogLevel lowest);
    [[nodiscard]] static LogLevel TerminalLevel();

    // The newest lines, oldest first; at most RingCapacity are kept.
    static constexpr size_t RingCapacity = 4096;
    [[nodiscard]] static std::vector<LogLine> Recent();
    static void ClearRecent();

    // Called for every line after the sinks; returns a handle for RemoveListener.
    static uint64_t AddListener(std::function<void(const LogLine&)> listener);
    static void RemoveListener(uint64_t handle);

    // Stamped on every line so a line can be tied to the frame it came from.
    static void SetFrame(uint64_t frame);
};

// Records every line written while it lives; by default keeps stderr quiet meanwhile.
class LogCapture {
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& Lines() const { return _lines; }
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view fragment) const;
    [[nodiscard]] size_t Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    uint64_t _listener = 0;
    bool _previousStderr = true;
};

}  // namespace Platform
