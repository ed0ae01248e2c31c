/*
 * Gathers analytics events in a thread-local buffer and appends them as JSON lines to numbered
 * files. ReportEvent touches only memory; SendBuffer does the writing, moves on to a new file when
 * the current one is full and then deletes the oldest. Start chooses the file and the session
 * number and adopts events reported earlier, while Stop sends what is left. Events leave the
 * buffer after a successful append, so a failed one is tried again with the next send.
 */
#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

#include "platform/core/data_directory.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace Platform::Sdk {

namespace {

// Session is 0 while no store is open. FileIndex names the file the next send appends to, which
// may not exist yet.
struct Store {
    bool Started = false;
    std::filesystem::path Directory;
    AnalyticsStoreOptions Options;
    int32_t Session = 0;
    uint64_t Sequence = 0;
    int32_t FileIndex = 1;
    std::vector<AnalyticsEvent> Buffer;
    // Nothing clears this, so the warning about a missing store comes once per thread.
    bool WarnedUnstarted = false;
};

// Events kept in memory at most while they cannot be written (no store, or a failing disk).
constexpr size_t MaxUnsent = 10000;

Store& State() {
    thread_local Store store;
    return store;
}

// Pads the index to six digits, so names sort in the order of their numbers: 7 becomes
// events-000007.jsonl. The size test also keeps the unsigned subtraction from wrapping.
std::filesystem::path FileOf(const Store& s, int32_t index) {
    std::string name = std::to_string(index);
    name.insert(0, name.size() < 6 ? 6 - name.size() : 0, '0');
    return s.Directory / ("events-" + name + ".jsonl");
}

// Indexes of the store's files, oldest first.
std::vector<int32_t> ExistingFiles(const std::filesystem::path& directory) {
    std::vector<int32_t> found;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // The name has 7 characters of prefix, 6 digits and 6 of suffix, 19 in all; other files in
        // the folder are ignored and so never deleted.
        if (name.size() != 19 || name.rfind("events-", 0) != 0 || name.substr(13) != ".jsonl") continue;
        int32_t index = 0;
        const auto [end, error] = std::from_chars(name.data() + 7, name.data() + 13, index);
        // The number must use up all six characters: "00012a" stops early at the letter and is
        // skipped.
        if (error == std::errc() && end == name.data() + 13) found.push_back(index);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A missing or unreadable file counts as 0 bytes, so it is taken as having room.
uint64_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

// Fixed notation without an exponent, and to_chars ignores the locale, so the decimal separator is
// a point as JSON needs. 12.5 with 4 decimals gives 12.5000.
void AppendNumber(std::string& out, double value, int decimals) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Writes all of `text` and syncs it; false when the file cannot be written.
bool AppendDurably(const std::filesystem::path& file, const std::string& text) {
    // The first send to a new index creates the file; O_APPEND puts every write at its end, so
    // earlier events are not overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        // One write may take only part of the text, so the loop goes on from the first byte not
        // yet written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Syncing depends on SyncedWrites(). A failed sync counts as a failed write, and the caller
    // then keeps its events.
    if (ok && SyncedWrites() && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    return ok;
}

// Called when a new file is about to begin: room is left for it.
void DropOldFiles(const Store& s) {
    std::vector<int32_t> files = ExistingFiles(s.Directory);
    // One place is left for the coming file: MaxFiles 16 keeps 15. The lower bound of 1 stops a
    // zero or negative setting from wrapping to a huge unsigned number.
    const auto keep = static_cast<size_t>(std::max(1, s.Options.MaxFiles) - 1);
    std::error_code ec;
    // Written as a sum because files.size() - keep would wrap when there are fewer files than
    // that. With 17 files and 15 to keep, the first two, the oldest, go.
    for (size_t i = 0; i + keep < files.size(); ++i) std::filesystem::remove(FileOf(s, files[i]), ec);
}

}  // namespace

void Analytics::Start(const std::filesystem::path& dataDirectory, AnalyticsStoreOptions options) {
    Store& s = State();
    // An open store is closed first, so its events are sent to the old folder before Directory
    // changes.
    if (s.Started) Stop();
    s.Directory = dataDirectory / Folder;
    s.Options = options;
    std::error_code ec;
    std::filesystem::create_directories(s.Directory, ec);
    if (ec) Log::Error(Format("Analytics: |{0}| cannot be made; events will not be kept", s.Directory.string()));
    const std::vector<int32_t> files = ExistingFiles(s.Directory);
    s.FileIndex = files.empty() ? 1 : files.back();
    // A newest file that is already full is left as it is and the next number begun; otherwise
    // this launch goes on appending to it.
    if (!files.empty() && SizeOf(FileOf(s, s.FileIndex)) >= s.Options.MaxFileBytes) ++s.FileIndex;
    // The default of 0 makes the first launch session 1.
    s.Session = Prefs::GetInt(SessionNumberKey, 0) + 1;
    Prefs::SetInt(SessionNumberKey, s.Session);
    s.Sequence = 0;
    // Events reported before the store opened belong to this session.
    for (AnalyticsEvent& event : s.Buffer) {
        event.Session = s.Session;
        event.Sequence = ++s.Sequence;
    }
    s.Started = true;
}

// Without an open store the waiting events are discarded. With one they are sent, and if that
// fails they stay in the buffer for a later Start.
void Analytics::Stop() {
    Store& s = State();
    if (!s.Started) {
        s.Buffer.clear();
        return;
    }
    SendBuffer();
    s.Started = false;
    s.Session = 0;
    s.Sequence = 0;
}

bool Analytics::IsStarted() { return State().Started; }

// Numbers and stamps the event and keeps it in memory; nothing is written until SendBuffer. It
// works without a store or an engine, GameTime then staying 0.
void Analytics::ReportEvent(std::string_view name, AnalyticsParams params) {
    Store& s = State();
    AnalyticsEvent event;
    event.Name = std::string(name);
    event.Params = std::move(params);
    event.Session = s.Session;
    event.Sequence = ++s.Sequence;
    if (const Engine* engine = Engine::TryCurrent()) event.GameTime = engine->GameTime();
    event.WallTime =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // At the limit the oldest event makes way, so the newest 10000 remain.
    if (s.Buffer.size() >= MaxUnsent) s.Buffer.erase(s.Buffer.begin());
    s.Buffer.push_back(event);
    // Listeners get a reference into the buffer; one that wants to keep the event must copy it.
    OnReported.Invoke(s.Buffer.back());
}

void Analytics::SendBuffer() {
    Store& s = State();
    if (s.Buffer.empty()) return;
    if (!s.Started) {
        // They wait for the store (the newest MaxUnsent of them).
        if (!s.WarnedUnstarted) Log::Warning("Analytics: no event store is open yet; events wait in memory for it");
        s.WarnedUnstarted = true;
        return;
    }
    std::string text;
    // The whole buffer becomes one text for one append, so it is either cleared as a whole or kept
    // as a whole.
    for (const AnalyticsEvent& event : s.Buffer) {
        text += ToJsonLine(event);
        text += '\n';
    }
    const std::filesystem::path file = FileOf(s, s.FileIndex);
    if (!AppendDurably(file, text)) {
        // Kept for the next send: the folder may come back (a full disk cleared).
        Log::Error(Format("Analytics: |{0}| cannot be written; |{1}| event(s) kept for the next send", file.string(),
                          s.Buffer.size()));
        return;
    }
    s.Buffer.clear();
    // Measured after the write, so a send is never split between files and a file may pass the
    // limit: with a limit of 1048576, 1048000 bytes plus 2000 are kept together and the next send
    // starts a new file.
    if (SizeOf(file) >= s.Options.MaxFileBytes) {
        ++s.FileIndex;
        DropOldFiles(s);
    }
}

int32_t Analytics::Session() { return State().Session; }
size_t Analytics::BufferedCount() { return State().Buffer.size(); }

std::filesystem::path Analytics::CurrentFile() {
    const Store& s = State();
    return s.Started ? FileOf(s, s.FileIndex) : std::filesystem::path();
}

// Built by hand so that the keys keep a fixed order. The times are cut to 4 and 3 decimals, the
// latter being milliseconds.
std::string Analytics::ToJsonLine(const AnalyticsEvent& event) {
    std::string line = "{\"name\":";
    AppendJsonString(line, event.Name);
    line += ",\"params\":";
    AppendJson(line, event.Params);
    line += ",\"session\":" + std::to_string(event.Session);
    line += ",\"seq\":" + std::to_string(event.Sequence);
    line += ",\"game_time\":";
    AppendNumber(line, event.GameTime, 4);
    line += ",\"wall_time\":";
    AppendNumber(line, event.WallTime, 3);
    line += '}';
    return line;
}

}  // namespace Platform::Sdk
