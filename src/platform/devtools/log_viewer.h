#pragma once
// The in-game log viewer: the engine log's recent lines with level filters (info, warnings,
// errors), a text filter, repeated lines collapsed into one with a count, a copy of what is shown
// to the clipboard, and a graph of the last frame times. While shown it draws over the game in the
// window (LogViewerOverlay); headless it only keeps its lines, and Show/Hide change a flag.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/log.h"

namespace Platform::DevTools {

// One row of the list: a line and how many times it came in a row (collapsed) or 1.
struct LogRow {
    LogLevel Level = LogLevel::Info;
    std::string Text;
    int32_t Count = 1;
};

// What the list shows; plain data so the rules are testable without a window.
struct LogFilter {
    bool ShowInfo = true;
    bool ShowWarnings = true;
    bool ShowErrors = true;
    bool Collapse = true;
    std::string Text;  // rows must contain it (case-insensitive); empty: every row

    [[nodiscard]] bool Passes(const LogLine& line) const;
    // The rows of `lines` (oldest first) under this filter. Collapse joins a line with the shown
    // row before it when both level and text are the same.
    [[nodiscard]] std::vector<LogRow> Rows(const std::vector<LogLine>& lines) const;
};

class LogViewer final : public Component {
public:
    IRONVALE_COMPONENT(LogViewer, Component)

    static void Reflect(Reflector& r);  // showAtStart

    // The viewer of the running engine, if one is awake.
    [[nodiscard]] static LogViewer* Current();

    void Show();
    void Hide();
    [[nodiscard]] bool IsShown() const { return _shown; }

    LogFilter Filter;
    bool showAtStart = false;

    // The rows the list shows now (from the engine log's ring buffer).
    [[nodiscard]] std::vector<LogRow> VisibleRows() const;
    // The shown rows as text, one per line ("[W] text (x3)"), as copied to the clipboard.
    [[nodiscard]] std::string CopyText() const;
    // Counts per level over the whole ring buffer.
    [[nodiscard]] std::array<size_t, 3> LevelCounts() const;

    // Milliseconds of the last frames, oldest first, at most FrameHistory.
    static constexpr size_t FrameHistory = 240;
    [[nodiscard]] const std::deque<float>& FrameTimes() const { return _frameTimes; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _shown = false;
    std::deque<float> _frameTimes;
};

}  // namespace Platform::DevTools
