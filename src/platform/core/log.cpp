/*
 * Sends each log line to stderr, an optional file, a bounded in-memory ring and the registered
 * listeners, in that order. Write is the one path to all of them, and the settings it consults
 * live in a LogState that belongs to the calling thread. A file opened or a listener added on one
 * thread thus receives only that thread's lines. LogCapture is built on the same listener
 * mechanism.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <system_error>

namespace Platform {

namespace {
struct LogState {
    bool stderrEnabled = true;
    LogLevel terminalLevel = LogLevel::Info;
    std::ofstream file;
    std::filesystem::path filePath;
    // Counted in memory as lines are written, so Write need not ask the file system for the size
    // each time.
    uint64_t fileBytes = 0;
    uint64_t rotateBytes = Log::DefaultRotateBytes;
    int32_t keptFiles = Log::DefaultKeptFiles;
    std::deque<LogLine> ring;
    std::vector<std::pair<uint64_t, std::function<void(const LogLine&)>>> listeners;
    uint64_t nextListener = 1;
    uint64_t frame = 0;
};

LogState& State() {
    thread_local LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::filesystem::path Numbered(const std::filesystem::path& file, int32_t n) {
    return file.string() + "." + std::to_string(n);
}

// ironvale.log becomes ironvale.log.1, .1 becomes .2 …, the oldest beyond the kept count goes.
void Rotate(LogState& s) {
    // Collects failures instead of throwing; numbered files that do not exist yet are normal
    // during the first rotations.
    std::error_code ec;
    // Closed before the rename, since some platforms refuse to rename an open file.
    s.file.close();
    std::filesystem::remove(Numbered(s.filePath, s.keptFiles), ec);
    // Runs from the highest number down so no file lands on one still to be moved. With three
    // kept, .3 is removed, .2 becomes .3, .1 becomes .2, and then the current file becomes .1.
    for (int32_t n = s.keptFiles - 1; n >= 1; --n) std::filesystem::rename(Numbered(s.filePath, n), Numbered(s.filePath, n + 1), ec);
    if (s.keptFiles >= 1) std::filesystem::rename(s.filePath, Numbered(s.filePath, 1), ec);
    else std::filesystem::remove(s.filePath, ec);
    s.file.open(s.filePath, std::ios::trunc);
    s.fileBytes = 0;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(text), s.frame};
    // Relies on the enum values rising with severity.
    if (s.stderrEnabled && level >= s.terminalLevel) {
        std::cerr << '[' << LevelName(level) << "] " << line.Text << '\n';
    }
    if (s.file.is_open()) {
        const std::string entry = std::to_string(s.frame) + ' ' + LevelName(level) + ' ' + line.Text + '\n';
        // With a limit of 100, a 20-byte entry after 90 bytes rotates first and the new file then
        // counts 20. The check for an empty file lets a single entry above the limit be written
        // without rotating an empty file away.
        if (s.fileBytes > 0 && s.fileBytes + entry.size() > s.rotateBytes) Rotate(s);
        s.file << entry;
        s.file.flush();  // a crash right after must still leave the line on disk
        s.fileBytes += entry.size();
    }
    if (s.ring.size() == RingCapacity) s.ring.pop_front();
    s.ring.push_back(line);
    // Listeners may add or remove listeners; walk a copy.
    if (!s.listeners.empty()) {
        // A listener removed during this walk still gets the current line, and one added during it
        // starts with the next.
        auto listeners = s.listeners;
        for (auto& [handle, listener] : listeners) listener(line);
    }
}

bool Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    CloseFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    s.file.open(file, std::ios::app);
    if (!s.file.is_open()) {
        // The file sink is closed here, so this line can reach only stderr, the ring and the
        // listeners.
        Error(Format("Log: cannot open log file '{0}'", file.string()));
        return false;
    }
    // Set before Rotate, which builds its file names from this path.
    s.filePath = file;
    // The file is opened for appending, so what it already holds counts towards the limit.
    const auto size = std::filesystem::file_size(file, ec);
    s.fileBytes = ec ? 0 : static_cast<uint64_t>(size);
    if (s.fileBytes >= s.rotateBytes) Rotate(s);
    return true;
}

void Log::SetRotation(uint64_t maxBytes, int32_t keptFiles) {
    LogState& s = State();
    // The smallest limit, 1, gives each line its own file; zero kept files means the full file is
    // deleted instead of renamed.
    s.rotateBytes = std::max<uint64_t>(maxBytes, 1);
    s.keptFiles = std::max(keptFiles, 0);
}

void Log::SetTerminalLevel(LogLevel lowest) { State().terminalLevel = lowest; }
LogLevel Log::TerminalLevel() { return State().terminalLevel; }

void Log::CloseFile() {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
}

void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Log::StderrEnabled() { return State().stderrEnabled; }

std::vector<LogLine> Log::Recent() {
    const auto& ring = State().ring;
    return {ring.begin(), ring.end()};
}

void Log::ClearRecent() { State().ring.clear(); }

uint64_t Log::AddListener(std::function<void(const LogLine&)> listener) {
    LogState& s = State();
    // Handles start at 1 and are not reused, so an old handle cannot remove a newer listener.
    const uint64_t handle = s.nextListener++;
    s.listeners.emplace_back(handle, std::move(listener));
    return handle;
}

void Log::RemoveListener(uint64_t handle) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [handle](const auto& entry) { return entry.first == handle; });
}

void Log::SetFrame(uint64_t frame) { State().frame = frame; }

// The previous stderr setting is read before it is changed, so nested captures restore it
// correctly when they end in reverse order.
LogCapture::LogCapture(bool silenceStderr) : _previousStderr(Log::StderrEnabled()) {
    if (silenceStderr) Log::SetStderrEnabled(false);
    // The listener holds this object's address, so the destructor has to remove it.
    _listener = Log::AddListener([this](const LogLine& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(_listener);
    Log::SetStderrEnabled(_previousStderr);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.Text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.Level == level && line.Text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& line : _lines)
        if (line.Level == level) ++n;
    return n;
}

}  // namespace Platform
