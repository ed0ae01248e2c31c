/*
 * Keeps the state behind the log window: which rows to show, whether it is shown, and how long
 * recent frames took. Nothing here stores log lines; each query reads Log::Recent() again, and
 * VisibleRows and CopyText pass it through Filter, while LevelCounts ignores the filter. Awake
 * makes a component the thread's current viewer, and OnDestroy gives that up.
 */
#include "platform/devtools/log_viewer.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ref.h"
#include "platform/core/time.h"

namespace Platform::DevTools {

namespace {

thread_local Ref<LogViewer> s_current;

bool ContainsNoCase(std::string_view text, std::string_view fragment) {
    if (fragment.empty()) return true;
    const auto it = std::search(text.begin(), text.end(), fragment.begin(), fragment.end(), [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

}  // namespace

bool LogFilter::Passes(const LogLine& line) const {
    switch (line.Level) {
        case LogLevel::Info:
            if (!ShowInfo) return false;
            break;
        case LogLevel::Warning:
            if (!ShowWarnings) return false;
            break;
        case LogLevel::Error:
            if (!ShowErrors) return false;
            break;
    }
    return ContainsNoCase(line.Text, Text);
}

std::vector<LogRow> LogFilter::Rows(const std::vector<LogLine>& lines) const {
    std::vector<LogRow> rows;
    for (const LogLine& line : lines) {
        if (!Passes(line)) continue;
        // Compares with the last row kept, not the last line read, so hidden lines do not break a
        // run: A, a filtered-out B, A gives one row A with Count 2.
        if (Collapse && !rows.empty() && rows.back().Level == line.Level && rows.back().Text == line.Text) {
            ++rows.back().Count;
            continue;
        }
        rows.push_back({line.Level, line.Text, 1});
    }
    return rows;
}

void LogViewer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("showAtStart", &LogViewer::showAtStart);
}

LogViewer* LogViewer::Current() { return s_current.Get(); }

void LogViewer::Awake() {
    s_current = this;
    _shown = showAtStart;
}

void LogViewer::OnDestroy() {
    // A viewer that woke later may have taken the slot, and must keep it.
    if (s_current.Get() == this) s_current = nullptr;
}

void LogViewer::Show() { _shown = true; }
void LogViewer::Hide() { _shown = false; }

void LogViewer::Update() {
    _frameTimes.push_back(Time::UnscaledDeltaTime() * 1000.f);
    while (_frameTimes.size() > FrameHistory) _frameTimes.pop_front();
}

std::vector<LogRow> LogViewer::VisibleRows() const { return Filter.Rows(Log::Recent()); }

std::string LogViewer::CopyText() const {
    // Indexed by the level's numeric value, so the order must follow LogLevel.
    static constexpr const char* kMarks[] = {"[I] ", "[W] ", "[E] "};
    std::string out;
    for (const LogRow& row : VisibleRows()) {
        out += kMarks[static_cast<int32_t>(row.Level)];
        out += row.Text;
        if (row.Count > 1) out += " (x" + std::to_string(row.Count) + ")";
        out += '\n';
    }
    return out;
}

std::array<size_t, 3> LogViewer::LevelCounts() const {
    std::array<size_t, 3> counts{};
    for (const LogLine& line : Log::Recent()) ++counts[static_cast<size_t>(line.Level)];
    return counts;
}

}  // namespace Platform::DevTools

IRONVALE_REGISTER_COMPONENT(Platform::DevTools::LogViewer)
