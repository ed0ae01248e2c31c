#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <array>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/data_directory.h"
#include "platform/core/format.h"
#include "platform/core/corrupt_name.h"
#include "platform/core/log.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

// Stored in the file: never renumber.
enum class Kind : int32_t { Int = 1, Float = 2, String = 3 };

constexpr const char* StoreFileName = "prefs.sqlite3";

// Files SQLite may keep beside the store; they belong to it and must move with it, or a fresh
// store at the same path would pick up a stale journal that was never its own.
constexpr std::array<const char*, 3> Companions = {"-wal", "-shm", "-journal"};

// `value` has no declared type on purpose: any type name would give the column an affinity,
// and then a string such as "42" or "1e3" would come back as a number.
constexpr const char* CreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "value"
    ") WITHOUT ROWID";

// Lines are written after the store lock is released, so a log listener may use Prefs itself.
// Declare it before the lock so it is destroyed after it.
class DeferredLog {
public:
    DeferredLog() = default;
    DeferredLog(const DeferredLog&) = delete;
    DeferredLog& operator=(const DeferredLog&) = delete;
    ~DeferredLog() {
        for (auto& [level, text] : _lines) Log::Write(level, text);
    }
    void Info(std::string text) { _lines.emplace_back(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { _lines.emplace_back(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { _lines.emplace_back(LogLevel::Error, std::move(text)); }

private:
    std::vector<std::pair<LogLevel, std::string>> _lines;
};

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* integrity = nullptr;
    bool inMemory = false;
    int batchDepth = 0;      // open Prefs::Batch scopes
    bool batchOpen = false;  // their transaction began
    // Reads share one read transaction for a short while (ReadsBegin): each transaction of its
    // own would take and drop the file's shared locks for every key looked up.
    bool readsOpen = false;
    std::chrono::steady_clock::time_point readsSince;

    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() { Shut(); }

    void Shut() {
        ReadsEnd();
        for (sqlite3_stmt** statement : {&select, &upsert, &erase, &eraseAll, &integrity}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        // An open transaction is rolled back by the close.
        if (db != nullptr) sqlite3_close_v2(db);
        db = nullptr;
        inMemory = false;
        batchDepth = 0;
        batchOpen = false;
    }

    // Before a read: inside a read transaction begun at most ReadsWindow ago (or a write batch),
    // so a value another instance of the game stored is seen that much later at most.
    static constexpr std::chrono::milliseconds ReadsWindow{50};
    void ReadsBegin() {
        if (db == nullptr || inMemory || batchDepth > 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (readsOpen && now - readsSince <= ReadsWindow) return;
        ReadsEnd();
        // Deferred: the first read takes the shared lock, the commit drops it. Nothing is written in it.
        readsOpen = sqlite3_exec(db, "BEGIN DEFERRED", nullptr, nullptr, nullptr) == SQLITE_OK;
        readsSince = now;
    }
    // Before anything that writes or checks the file: writes commit on their own, as always.
    void ReadsEnd() {
        if (!readsOpen) return;
        readsOpen = false;
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

Store& TheStore() {
    thread_local Store store;
    return store;
}

std::mutex& StoreMutex() {
    static std::mutex mutex;
    return mutex;
}

// Resets a statement and drops its bindings when the call is done with it, whatever the path out.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }

private:
    sqlite3_stmt* _statement;
};

// Binds without copying: the text outlives the step, and the bindings are cleared after it.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null pointer would bind SQL NULL, not an empty string.
    const char* data = text.empty() ? "" : text.data();
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

enum class Outcome { Ok, Damaged, Failed };

// Damaged means the bytes are not a sound store; Failed means the file could not be reached
// (permissions, locks, I/O) and may be perfectly fine, so it is left where it is.
Outcome Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Outcome::Damaged;
        default:
            return Outcome::Failed;
    }
}

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
}

// Runs a statement that answers with one text row (pragmas); empty when it gave no row.
int QueryText(sqlite3* db, const char* sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            answer.assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                          static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            answer.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// SQLite's check reports span several lines; a log line must stay one line.
std::string OneLine(std::string_view text) {
    constexpr size_t Longest = 300;
    std::string out;
    for (const char c : text) {
        if (out.size() >= Longest) {
            out += "...";
            break;
        }
        if (c == '\n' || c == '\r') {
            if (!out.empty() && !out.ends_with("; ")) out += "; ";
        } else {
            out += c;
        }
    }
    return out;
}

// True when the file is missing, empty or starts like an SQLite database. Anything else is
// refused before SQLite sees it: SQLite would drop a stray -wal beside it on closing.
bool LooksLikeDatabase(const fs::path& file, std::string& reason) {
    static constexpr std::string_view Header{"SQLite format 3\0", 16};
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return true;  // missing, or unreadable: SQLite says which
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    char start[16] = {};
    in.read(start, sizeof start);
    if (in.gcount() == static_cast<std::streamsize>(Header.size()) && std::string_view(start, sizeof start) == Header) {
        return true;
    }
    reason = "not a database file: its header is wrong";
    return false;
}

// Opens `target` into store (":memory:" for the fallback). On failure the store is left shut
// and `reason` says why.
Outcome Connect(Store& store, const std::string& target, bool inMemory, std::string& reason, DeferredLog& log) {
    store.Shut();
    const auto fail = [&](Outcome outcome, std::string what) {
        reason = std::move(what);
        store.Shut();
        return outcome;
    };

    int rc = sqlite3_open_v2(target.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // Opening itself does not read the file, so this is never about its contents.
        reason = store.db != nullptr ? sqlite3_errmsg(store.db) : sqlite3_errstr(rc);
        store.Shut();
        return Outcome::Failed;
    }
    sqlite3_busy_timeout(store.db, 2000);  // another instance of the game may be mid-write

    // FULL: each commit is synced before the call returns, so it survives power loss too. A
    // headless run does not wait for the disk (SyncedWrites): its commits reach the file all the same.
    rc = sqlite3_exec(store.db, SyncedWrites() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(store.db));

    // Nothing before the journal switch below writes to a file that already holds data, so a
    // damaged or foreign file is set aside exactly as it was found.
    if (!inMemory) {
        std::string answer;
        rc = QueryText(store.db, "PRAGMA quick_check", answer);
        if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(store.db));
        if (answer != "ok") return fail(Outcome::Damaged, Format("quick_check: {0}", OneLine(answer)));
    }

    rc = sqlite3_exec(store.db, CreateTableSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(store.db));

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&store.select, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&store.upsert,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&store.erase, "DELETE FROM prefs WHERE key = ?1"},
        {&store.eraseAll, "DELETE FROM prefs"},
        {&store.integrity, "PRAGMA integrity_check"},
    };
    for (const auto& [statement, sql] : statements) {
        rc = Prepare(store.db, sql, statement);
        if (rc == SQLITE_OK) continue;
        // Our table exists by now, so a plain error here means it is shaped differently.
        if ((rc & 0xff) == SQLITE_ERROR) {
            return fail(Outcome::Damaged, Format("not a settings store: {0}", sqlite3_errmsg(store.db)));
        }
        return fail(Classify(rc), sqlite3_errmsg(store.db));
    }

    if (!inMemory) {
        std::string answer;
        rc = QueryText(store.db, "PRAGMA journal_mode=WAL", answer);
        if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(store.db));
        if (answer != "wal") {
            // Still durable with synchronous=FULL in the rollback journal, only slower.
            log.Warning(Format("Prefs: '{0}' could not use the write-ahead log (journal mode is '{1}')", target, answer));
        }
    }
    store.inMemory = inMemory;
    return Outcome::Ok;
}

void ConnectInMemory(Store& store, DeferredLog& log) {
    std::string reason;
    if (Connect(store, ":memory:", true, reason, log) != Outcome::Ok) {
        log.Error(Format("Prefs: not even an in-memory store could be opened ({0}); settings are off", reason));
    }
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

// Moves the store and its companions to prefs.sqlite3.corrupt-<stamp>[-n]; the new name when
// the store path is free for a fresh store, otherwise nothing and `reason` says why.
std::optional<fs::path> SetAside(const fs::path& file, std::string& reason) {
    const std::optional<fs::path> aside = FreeCorruptName(file, Companions);
    if (!aside) {
        reason = "no free name to keep it under";
        return std::nullopt;
    }

    std::error_code ec;
    fs::rename(file, *aside, ec);
    if (ec) {
        reason = Format("renaming it failed: {0}", ec.message());
        return std::nullopt;
    }
    for (const char* companion : Companions) {
        const fs::path from = WithSuffix(file, companion);
        if (!PathTaken(from)) continue;
        fs::rename(from, WithSuffix(*aside, companion), ec);
        if (ec) {
            reason = Format("moved it to '{0}' but not '{1}': {2}", aside->string(), from.string(), ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

template <class T, class Extract>
T Read(std::string_view key, Kind kind, T defaultValue, Extract extract) {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) return defaultValue;
    store.ReadsBegin();

    StatementUse use(store.select);
    int rc = BindText(store.select, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(store.select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(store.select, 0) != static_cast<int>(kind)) return defaultValue;
        return extract(store.select).value_or(defaultValue);
    }
    if (rc != SQLITE_DONE) {
        log.Error(Format("Prefs: could not read '{0}' ({1})", key, sqlite3_errmsg(store.db)));
    }
    return defaultValue;
}

template <class Bind>
void Write(std::string_view key, Kind kind, Bind bindValue) {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) {
        log.Warning(Format("Prefs: store is not open; '{0}' not written", key));
        return;
    }
    store.ReadsEnd();

    StatementUse use(store.upsert);
    int rc = BindText(store.upsert, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(store.upsert, 2, static_cast<int>(kind));
    if (rc == SQLITE_OK) rc = bindValue(store.upsert, 3);
    if (rc == SQLITE_OK) rc = sqlite3_step(store.upsert);
    if (rc != SQLITE_DONE) {
        log.Error(Format("Prefs: could not write '{0}' ({1})", key, sqlite3_errmsg(store.db)));
    }
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& dataDirectory) {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    store.Shut();

    const fs::path file = dataDirectory / StoreFileName;
    std::error_code ec;
    fs::create_directories(dataDirectory, ec);
    if (ec || dataDirectory.empty()) {
        log.Error(Format("Prefs: cannot create the data directory '{0}' ({1}); using an in-memory store, "
                         "settings will be lost when the game closes",
                         dataDirectory.string(), ec ? ec.message() : "no directory given"));
        ConnectInMemory(store, log);
        return false;
    }

    std::string reason;
    const Outcome outcome = LooksLikeDatabase(file, reason) ? Connect(store, file.string(), false, reason, log)
                                                            : Outcome::Damaged;
    if (outcome == Outcome::Ok) {
        log.Info(Format("Prefs: using '{0}'", file.string()));
        return true;
    }

    if (outcome == Outcome::Failed) {
        log.Error(Format("Prefs: cannot open '{0}' ({1}); left it untouched and using an in-memory store, "
                         "settings will be lost when the game closes",
                         file.string(), reason));
        ConnectInMemory(store, log);
        return false;
    }

    std::string asideReason;
    const std::optional<fs::path> aside = SetAside(file, asideReason);
    if (!aside) {
        log.Error(Format("Prefs: '{0}' is damaged ({1}) and could not be set aside ({2}); using an in-memory "
                         "store, settings will be lost when the game closes",
                         file.string(), reason, asideReason));
        ConnectInMemory(store, log);
        return false;
    }
    log.Error(Format("Prefs: '{0}' is damaged ({1}); kept it as '{2}' and started with empty settings",
                     file.string(), reason, aside->string()));

    std::string freshReason;
    if (Connect(store, file.string(), false, freshReason, log) == Outcome::Ok) return true;
    log.Error(Format("Prefs: cannot create a fresh '{0}' ({1}); using an in-memory store, settings will be "
                     "lost when the game closes",
                     file.string(), freshReason));
    ConnectInMemory(store, log);
    return false;
}

void Prefs::OpenInMemory() {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    store.Shut();
    ConnectInMemory(store, log);
}

void Prefs::Close() {
    std::lock_guard lock(StoreMutex());
    TheStore().Shut();
}

bool Prefs::IsOpen() {
    std::lock_guard lock(StoreMutex());
    return TheStore().db != nullptr;
}

bool Prefs::IsInMemory() {
    std::lock_guard lock(StoreMutex());
    return TheStore().inMemory;
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Read(key, Kind::Int, defaultValue, [](sqlite3_stmt* row) -> std::optional<int32_t> {
        // Only SetInt writes this kind; anything else came from outside the game.
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(value);
    });
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Write(key, Kind::Int, [value](sqlite3_stmt* statement, int index) {
        return sqlite3_bind_int64(statement, index, value);
    });
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Read(key, Kind::Float, defaultValue, [](sqlite3_stmt* row) -> std::optional<float> {
        const int type = sqlite3_column_type(row, 1);
        // SQLite keeps NaN as NULL.
        if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        if (type != SQLITE_FLOAT) return std::nullopt;
        const double value = sqlite3_column_double(row, 1);
        // Narrowing a finite double beyond float range is undefined.
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
        return static_cast<float>(value);
    });
}

void Prefs::SetFloat(std::string_view key, float value) {
    Write(key, Kind::Float, [value](sqlite3_stmt* statement, int index) {
        return sqlite3_bind_double(statement, index, static_cast<double>(value));
    });
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read(key, Kind::String, std::string(defaultValue), [](sqlite3_stmt* row) -> std::optional<std::string> {
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(row, 1));
        return text != nullptr ? std::string(text, size) : std::string();
    });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Write(key, Kind::String, [value](sqlite3_stmt* statement, int index) {
        return BindText(statement, index, value);
    });
}

bool Prefs::HasKey(std::string_view key) {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) return false;
    store.ReadsBegin();

    StatementUse use(store.select);
    int rc = BindText(store.select, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(store.select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log.Error(Format("Prefs: could not look up '{0}' ({1})", key, sqlite3_errmsg(store.db)));
    }
    return rc == SQLITE_ROW;
}

void Prefs::DeleteKey(std::string_view key) {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) {
        log.Warning(Format("Prefs: store is not open; '{0}' not deleted", key));
        return;
    }
    store.ReadsEnd();

    StatementUse use(store.erase);
    int rc = BindText(store.erase, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(store.erase);
    if (rc != SQLITE_DONE) {
        log.Error(Format("Prefs: could not delete '{0}' ({1})", key, sqlite3_errmsg(store.db)));
    }
}

void Prefs::DeleteAll() {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) {
        log.Warning("Prefs: store is not open; nothing deleted");
        return;
    }
    store.ReadsEnd();

    StatementUse use(store.eraseAll);
    if (sqlite3_step(store.eraseAll) != SQLITE_DONE) {
        log.Error(Format("Prefs: could not delete all settings ({0})", sqlite3_errmsg(store.db)));
    }
}

void Prefs::Save() {}

Prefs::Batch::Batch() {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) return;
    if (store.batchDepth++ > 0) return;
    store.ReadsEnd();
    store.batchOpen = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!store.batchOpen)
        log.Error(Format("Prefs: could not start a batch of writes ({0}); they are committed one by one",
                         sqlite3_errmsg(store.db)));
}

Prefs::Batch::~Batch() {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    // Closed (and rolled back) meanwhile, or opened after this batch began.
    if (store.db == nullptr || store.batchDepth == 0) return;
    if (--store.batchDepth > 0 || !store.batchOpen) return;
    store.batchOpen = false;
    if (sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log.Error(Format("Prefs: could not commit a batch of writes ({0})", sqlite3_errmsg(store.db)));
        sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool Prefs::InBatch() {
    std::lock_guard lock(StoreMutex());
    return TheStore().batchDepth != 0;
}

bool Prefs::CheckIntegrity() {
    DeferredLog log;
    std::lock_guard lock(StoreMutex());
    Store& store = TheStore();
    if (store.db == nullptr) return false;
    store.ReadsEnd();

    StatementUse use(store.integrity);
    int rc = sqlite3_step(store.integrity);
    if (rc != SQLITE_ROW) {
        log.Error(Format("Prefs: integrity check could not run ({0})", sqlite3_errmsg(store.db)));
        return false;
    }
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(store.integrity, 0));
    const std::string answer = first != nullptr ? first : "";
    // A sound store answers with exactly one row, "ok"; otherwise each row names a problem.
    if (answer == "ok" && sqlite3_step(store.integrity) == SQLITE_DONE) return true;
    log.Error(Format("Prefs: integrity check failed: {0}", OneLine(answer)));
    return false;
}

}  // namespace Platform
