/*
 * Tests the static Prefs store against a real SQLite file in a temporary directory: typed values,
 * commit timing, batches, recovery from damage and writers that are killed. A typical test opens
 * the store on the fixture's directory, writes through the setters, then closes and opens it again
 * so that the values read come from the file. Prefs is one store for the whole process, so the
 * fixture closes it after each test, and the tests that fork close it before forking. Where Prefs
 * cannot be its own witness, the tests use a second SQLite connection, the raw file bytes or a
 * child process, and captured log lines show what was reported.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/data_directory.h"
#include "platform/core/log.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Prefs;

// A file that cannot be opened reads as an empty string, because the iterator of an unopened
// stream is at its end from the start. Callers that must tell missing from empty ask fs::exists
// first.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The parent directory must exist already, since a failed open is not
// reported here.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every run and a
// failure with damaged content can be repeated.
std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Gives each test a directory of its own and leaves the store closed for the next one, as the
// store itself is shared by all tests in the process.
class PrefsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs before the members are destroyed, so the connection is gone before _scratch is, and
        // also runs when an ASSERT has ended the test early.
        Prefs::Close();
    }

    [[nodiscard]] fs::path StoreFile() const { return _dir / "prefs.sqlite3"; }

    // Makes the following reads come from the file through a new connection. A failing ASSERT
    // marks the test as failed but returns from this helper only, so the calling test carries on.
    void Reopen() {
        Prefs::Close();
        ASSERT_FALSE(Prefs::IsOpen());
        ASSERT_TRUE(Prefs::Open(_dir));
    }

    // Names of the files kept aside by Open, e.g. prefs.sqlite3.corrupt-20240131-235959-2.
    [[nodiscard]] std::set<std::string> KeptAside() const {
        // The whole name must match, which leaves out the log kept next to a copy:
        // prefs.sqlite3.corrupt-20240131-235959-wal is not counted as a second copy. The optional
        // last group accepts the number added when two copies share a second.
        static const std::regex name(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            const std::string file = entry.path().filename().string();
            if (std::regex_match(file, name)) names.insert(file);
        }
        return names;
    }

    // Must stay declared before _dir, whose initializer calls Path() on it; members are
    // initialized in the order they are declared.
    Testing::TempDir _scratch{"ironvale-prefs"};
    const fs::path _dir = _scratch.Path();
};

// Lets floats be compared by representation: 0.0f gives 0x00000000 and -0.0f gives 0x80000000,
// although the two are equal as floats.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST_F(PrefsTest, EachKindRoundTripsAndSurvivesReopen) {
    ASSERT_TRUE(Prefs::Open(_dir));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::IsInMemory());

    const std::vector<int32_t> ints = {0, 1, -1, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -3.25f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The empty string has to come back as a stored value and not as the default. The last one is
    // longer than the largest page SQLite allows (65536 bytes), so it has to be spread over
    // several pages.
    const std::vector<std::string> strings = {"", "plain", "two\nlines\tand tab", "Grüße 鍵 🗝",
                                              std::string(100000, 'x')};

    for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("Int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("Float" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i) Prefs::SetString("String" + std::to_string(i), strings[i]);
    // Kept out of the list because just being a NaN is checked, not its bits. SQLite turns a NaN
    // bound as a double into NULL, so a store that bound it plainly would not give it back.
    Prefs::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());

    // The first pass reads through the connection that wrote, the second through a new one. The
    // number 7 is in neither list, so a key that was lost shows up as a wrong value instead of
    // passing by chance.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopen" : "before reopen");
        if (reopened) Reopen();
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt("Int" + std::to_string(i), 7), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            // Bit for bit, so -0 and the smallest subnormal cannot pass by comparing equal to 0.
            EXPECT_EQ(Bits(Prefs::GetFloat("Float" + std::to_string(i), 7.0f)), Bits(floats[i])) << floats[i];
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(Prefs::GetString("String" + std::to_string(i), "default"), strings[i]);
        }
        EXPECT_TRUE(std::isnan(Prefs::GetFloat("NaN", 7.0f)));
    }
}

TEST_F(PrefsTest, MissingKeyOrOtherKindGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(_dir));
    EXPECT_EQ(Prefs::GetInt("Missing", 42), 42);
    EXPECT_EQ(Prefs::GetFloat("Missing", 4.5f), 4.5f);
    EXPECT_EQ(Prefs::GetString("Missing", "fallback"), "fallback");
    EXPECT_FALSE(Prefs::HasKey("Missing"));

    enum class Kind { Int, Float, String };
    const auto set = [](Kind kind) {
        switch (kind) {
            case Kind::Int: Prefs::SetInt("Key", 5); break;
            case Kind::Float: Prefs::SetFloat("Key", 2.5f); break;
            case Kind::String: Prefs::SetString("Key", "5"); break;
        }
    };
    // Every value written above also reads as a plausible other kind ("5", 5, 2.5), so a
    // getter that converted instead of giving its default would be caught.
    for (const Kind written : {Kind::Int, Kind::Float, Kind::String}) {
        // Runs all nine pairs, the same kind twice included. With Int and then String, for
        // example, the key holds the text "5": GetInt must give -1, GetFloat -1.0f and GetString
        // "5".
        for (const Kind overwritten : {Kind::Int, Kind::Float, Kind::String}) {
            SCOPED_TRACE(testing::Message() << "written " << static_cast<int>(written) << ", then "
                                            << static_cast<int>(overwritten));
            set(written);
            set(overwritten);  // the last write decides the kind
            EXPECT_TRUE(Prefs::HasKey("Key"));
            EXPECT_EQ(Prefs::GetInt("Key", -1), overwritten == Kind::Int ? 5 : -1);
            EXPECT_EQ(Prefs::GetFloat("Key", -1.0f), overwritten == Kind::Float ? 2.5f : -1.0f);
            EXPECT_EQ(Prefs::GetString("Key", "none"), overwritten == Kind::String ? "5" : "none");
        }
    }
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetInt("Keep", 1);
    Prefs::SetFloat("Drop", 2.0f);
    Prefs::SetString("Other", "3");
    Prefs::DeleteKey("Drop");
    Prefs::DeleteKey("NeverSet");  // deleting what is not there is not an error
    // Without a reopen, a delete that had reached just the open connection would pass; from the
    // file, Drop would be back.
    Reopen();
    EXPECT_TRUE(Prefs::HasKey("Keep"));
    EXPECT_FALSE(Prefs::HasKey("Drop"));
    EXPECT_EQ(Prefs::GetFloat("Drop", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("Other"), "3");

    // Reopened again afterwards for the same reason: the emptying must be in the file, not just in
    // the connection.
    Prefs::DeleteAll();
    Reopen();
    for (const char* key : {"Keep", "Drop", "Other"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
    Prefs::SetInt("Keep", 4);  // the store still takes writes after being emptied
    EXPECT_EQ(Prefs::GetInt("Keep"), 4);
}

TEST_F(PrefsTest, QuotesAndSqlTextAreStoredLiterally) {
    ASSERT_TRUE(Prefs::Open(_dir));
    // Written before the awkward texts and read after the reopen. If the DROP TABLE text ever ran
    // as SQL, this row would be lost with its table.
    Prefs::SetString("Sentinel", "still here");
    // Each text is used both as a key and as a value. The numeric-looking ones would come back
    // changed if the value column converted text to numbers.
    const std::vector<std::string> texts = {
        "it's",          "\"double\"",     "'); DROP TABLE prefs; --", "x' OR '1'='1",
        "?",             "?1 ?2",          ":name @name $name",        "%s %d %n",
        "back\\slash",   "42",             "1e3",                      " 7 ",
        "0x10",          "-0",             "NULL",                     "",
    };
    // The suffix ties each value to its key, so if two texts were taken for the same key, the
    // later value would turn up under the earlier one. The empty key is part of this and holds
    // "|value".
    for (const std::string& text : texts) Prefs::SetString(text, text + "|value");
    Reopen();
    for (const std::string& text : texts) {
        EXPECT_TRUE(Prefs::HasKey(text)) << text;
        EXPECT_EQ(Prefs::GetString(text, "missing"), text + "|value");
    }
    EXPECT_EQ(Prefs::GetString("Sentinel"), "still here");
    EXPECT_FALSE(Prefs::HasKey("x"));  // the OR '1'='1' key matches only itself
}

TEST_F(PrefsTest, AWriteIsOnDiskWhenTheCallReturns) {
    // None of the three levels exists yet, so Open has to create the whole chain before it can
    // create the store.
    const fs::path dataDirectory = _dir / "made/by/open";
    ASSERT_TRUE(Prefs::Open(dataDirectory));
    Prefs::SetInt("Level", 12);

    // A second connection sees only what is committed; no Save() or Close() comes first.
    sqlite3* other = nullptr;
    // Opened read-only, which keeps SQLite from creating the file: if Prefs had not made it, this
    // open fails instead of yielding an empty database.
    ASSERT_EQ(sqlite3_open_v2((dataDirectory / "prefs.sqlite3").c_str(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Level'", -1, &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 12);
    sqlite3_finalize(query);
    // WAL mode is recorded in the database file itself, so this connection reports the mode the
    // store was put in although it never set one.
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "wal");
    // Has to come before the close, because sqlite3_close refuses a connection that still has
    // unfinalized statements.
    sqlite3_finalize(query);
    sqlite3_close(other);
}

// A headless run does not wait for the disk, yet each write is in the file for the next reader
// (another connection, the next run) as soon as the call returns, and survives a reopen.
TEST_F(PrefsTest, WithoutSyncedWritesAWriteStillReachesTheFile) {
    // Turns syncing off before Open, so the connection spends its whole life in that mode. The
    // destructor turns it on again even when an ASSERT leaves the test early; otherwise the
    // setting would carry over into later tests of the process.
    struct Unsynced {
        Unsynced() { Platform::SetSyncedWrites(false); }
        ~Unsynced() { Platform::SetSyncedWrites(true); }
    } unsynced;
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetInt("Level", 7);
    Prefs::SetString("Name", "unsynced");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(StoreFile().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Level'", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 7);
    sqlite3_finalize(query);
    sqlite3_close(other);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Level"), 7);
    EXPECT_EQ(Prefs::GetString("Name"), "unsynced");
}

// Reads share a read transaction for a moment, which must never hold back a write: ours commit on
// their own as before (another connection sees them at once), another connection can write in the
// meantime, and what it wrote is read after our next write or a short while later.
TEST_F(PrefsTest, SharedReadsNeitherHoldBackWritesNorHideOthersForLong) {
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetInt("A", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(StoreFile().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Gives -1 when there is no such row, which is how the delete of C is recognized further down.
    // Binding with SQLITE_STATIC is enough because the key outlives the statement.
    const auto otherReads = [&](const char* key) {
        sqlite3_stmt* query = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = ?1", -1, &query, nullptr), SQLITE_OK);
        sqlite3_bind_text(query, 1, key, -1, SQLITE_STATIC);
        const int value = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
        sqlite3_finalize(query);
        return value;
    };
    // Writes the row past Prefs, so the 1 in the kind column must be what the store uses for ints;
    // GetInt reads B and C back below. This connection has no busy timeout, so a write lock held
    // by Prefs would make the call fail at once instead of waiting.
    const auto otherWrites = [&](const char* key, int value) {
        const std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('" + std::string(key) +
                                "', 1, " + std::to_string(value) + ")";
        return sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr);
    };
    Platform::LogCapture log;

    EXPECT_EQ(Prefs::GetInt("A"), 1);
    ASSERT_EQ(otherWrites("B", 5), SQLITE_OK) << "a read of ours kept another connection from writing";
    // In WAL mode SQLite does not let a read transaction turn into a write once another connection
    // has committed after its snapshot. The reads shared since GetInt("A") therefore have to end
    // before this write begins.
    Prefs::SetInt("A", 2);  // on a snapshot older than B: must not be refused
    EXPECT_EQ(otherReads("A"), 2) << "our write waited for the reads to end";
    EXPECT_EQ(Prefs::GetInt("A"), 2);
    EXPECT_EQ(Prefs::GetInt("B"), 5) << "our write ends the shared reads";

    ASSERT_EQ(otherWrites("C", 7), SQLITE_OK);
    // Has to outlast the time for which reads share a transaction. If that time is raised in
    // Prefs, this pause must grow with it, or C may still be read from the snapshot taken before
    // it was written.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(Prefs::GetInt("C"), 7) << "a write made elsewhere stayed hidden";
    Prefs::DeleteKey("C");
    EXPECT_EQ(otherReads("C"), -1);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
    sqlite3_close(other);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("A"), 2);
    EXPECT_EQ(Prefs::GetInt("B"), 5);
}

TEST_F(PrefsTest, UseBeforeOpenReadsDefaultsAndWarnsOnEachWrite) {
    // Closing a store that is not open has to be harmless: TearDown does it once more at the end
    // of this test.
    Prefs::Close();
    LogCapture capture;
    EXPECT_EQ(Prefs::GetInt("Volume", 3), 3);
    EXPECT_EQ(Prefs::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("Volume", "loud"), "loud");
    EXPECT_FALSE(Prefs::HasKey("Volume"));
    EXPECT_FALSE(Prefs::CheckIntegrity());
    EXPECT_TRUE(capture.Lines().empty()) << "reads before Open must stay quiet";

    // Each write is paired with a text its warning must contain: the key in quotes, or "not open"
    // for DeleteAll, which has no key to name.
    const std::vector<std::pair<std::string, std::function<void()>>> writes = {
        {"'Music'", [] { Prefs::SetInt("Music", 1); }},
        {"'Sound'", [] { Prefs::SetFloat("Sound", 1.0f); }},
        {"'Name'", [] { Prefs::SetString("Name", "x"); }},
        {"'Old'", [] { Prefs::DeleteKey("Old"); }},
        {"not open", [] { Prefs::DeleteAll(); }},
    };
    for (const auto& [fragment, write] : writes) {
        // Cleared before each write, so the count of one belongs to that call alone and a warning
        // given just for the first write would be noticed.
        capture.Clear();
        write();
        EXPECT_EQ(capture.Lines().size(), 1u) << fragment;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, fragment)) << fragment;
    }
    // Saving without a store must neither fail nor open one.
    Prefs::Save();
    EXPECT_FALSE(Prefs::IsOpen());
}

TEST_F(PrefsTest, DamagedStoreIsKeptAsideAndAFreshOneStarts) {
    // The damage function is given the store's path while the store is closed and its main file
    // removed, and has to leave an unusable file there.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"random bytes with a stray log",
         [](const fs::path& file) {
             WriteBytes(file, RandomBytes(8192, 1));
             // Appending with += keeps the suffix on the file name, where / would make it a child
             // path. SQLite looks for the log under exactly this name, so a stray one left in
             // place would lie beside the fresh store.
             WriteBytes(fs::path(file) += "-wal", RandomBytes(512, 2));
         }},
        {"a damaged table page",
         [this](const fs::path& file) {
             ASSERT_TRUE(Prefs::Open(_dir));
             // The values alone take 300 * 40 = 12000 bytes, so the table cannot fit in one
             // 4096-byte page and the file is sure to reach beyond page 2.
             for (int i = 0; i < 300; ++i) Prefs::SetString("Key" + std::to_string(i), std::string(40, 'v'));
             // When its last connection closes, SQLite moves the log's content into the main file.
             // Without this, the bytes read next could lack the rows.
             Prefs::Close();
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 8192u);
             // Page 1, with the file header and the schema, stays intact. The file still passes
             // for a database, so the damage shows only when the table itself is looked at.
             std::fill_n(bytes.begin() + 4096, 64, '\xff');  // header of page 2, the table's root
             WriteBytes(file, bytes);
         }},
        {"another program's database",
         [](const fs::path& file) {
             // This file is sound SQLite and even has a table named prefs, but without the key,
             // kind and value columns. Open has to treat the wrong layout like damage and keep the
             // data.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"random bytes again, likely within the same second", [](const fs::path& file) {
             // The time in a copy's name is exact to the second, so this case tends to ask for a
             // name that is already taken and needs the numbered ending.
             WriteBytes(file, RandomBytes(4096, 3));
         }},
    };

    // All cases share one directory, so a later copy must never replace an earlier one.
    std::map<std::string, std::string> expectedAside;  // name -> bytes it must still hold
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        std::error_code ec;
        fs::remove(StoreFile(), ec);
        c.damage(StoreFile());
        // An ASSERT that fails inside a damage function leaves just that function, so the test has
        // to be ended here.
        if (HasFatalFailure()) return;
        // Read before Open, which moves the file away; these are the bytes the copy is compared
        // with.
        const std::string damaged = ReadBytes(StoreFile());
        const fs::path wal = fs::path(StoreFile()) += "-wal";
        const bool hadWal = fs::exists(wal);
        const std::string walBytes = hadWal ? ReadBytes(wal) : "";
        const std::set<std::string> before = KeptAside();

        LogCapture capture;
        EXPECT_TRUE(Prefs::Open(_dir));
        EXPECT_FALSE(Prefs::IsInMemory());

        std::set<std::string> added;
        for (const std::string& name : KeptAside())
            if (!before.contains(name)) added.insert(name);
        // The new copy is found as the difference between the names before and after Open. Exactly
        // one is expected even when a log was kept too, since KeptAside does not count logs.
        ASSERT_EQ(added.size(), 1u);
        const std::string aside = *added.begin();
        expectedAside[aside] = damaged;

        ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
        // One problem is to be one log line, so nothing quoted in the message may bring a line
        // break with it.
        for (const auto& line : capture.Lines()) EXPECT_EQ(line.Text.find('\n'), std::string::npos) << line.Text;
        // The message must name both the store and the copy, so that whoever reads the log can
        // find the old data.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, StoreFile().string()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, aside));
        if (hadWal) {
            EXPECT_EQ(ReadBytes(_dir / (aside + "-wal")), walBytes);
        }

        EXPECT_TRUE(Prefs::CheckIntegrity());
        // Key0 was written by the damaged page case. The new store must start empty rather than
        // take over rows from the old file.
        EXPECT_FALSE(Prefs::HasKey("Key0"));
        Prefs::SetInt("Fresh", 1);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("Fresh"), 1);
    }

    // Four cases must leave four copies. A copy written over an earlier one would lower the count,
    // and the loop below would find the wrong bytes under its name.
    EXPECT_EQ(KeptAside().size(), cases.size());
    for (const auto& [name, bytes] : expectedAside) EXPECT_EQ(ReadBytes(_dir / name), bytes) << name;
}

TEST_F(PrefsTest, UnusablePlaceFallsBackToMemoryAndTouchesNothing) {
    struct Case {
        const char* name;
        fs::path dataDirectory;
        std::function<void()> prepare;
    };
    // No directory can be created below a regular file, not even by a privileged user, so the case
    // does not depend on the permissions the tests run with.
    const fs::path notADirectory = _dir / "file";
    const std::vector<Case> cases = {
        {"data directory below a regular file", notADirectory / "data", [&] { WriteBytes(notADirectory, "x"); }},
        {"store path taken by a directory", _dir / "data", [&] { fs::create_directories(_dir / "data/prefs.sqlite3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        LogCapture capture;
        // False means that nothing will be kept on disk, not that the store is unusable. In the
        // second pass the in-memory store of the first is still open, so Open also has to cope
        // with that.
        EXPECT_FALSE(Prefs::Open(c.dataDirectory));
        EXPECT_TRUE(Prefs::IsOpen());
        EXPECT_TRUE(Prefs::IsInMemory());
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "in-memory"));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.dataDirectory.string()));
        EXPECT_TRUE(KeptAside().empty());

        Prefs::SetString("Name", "kept for this run");  // the game still runs on it
        EXPECT_EQ(Prefs::GetString("Name"), "kept for this run");
        EXPECT_TRUE(Prefs::CheckIntegrity());
    }
    // Whatever stood in the way must be as it was: unlike a damaged store, it is neither moved
    // aside nor replaced.
    EXPECT_EQ(ReadBytes(notADirectory), "x");
    EXPECT_TRUE(fs::is_directory(_dir / "data/prefs.sqlite3"));
}

// A writer killed at random moments. The writer reports each Counter value once SetInt has
// returned, so the store must hold the last reported value, or one more if the write in flight
// had landed. Each step writes Text = n and then Counter = n + 1, each in its own commit, so Text
// is always Counter or one behind it. Every reopen must also find a sound store.
TEST_F(PrefsTest, KilledWriterNeverDamagesTheStoreOrLosesCommittedWrites) {
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetInt("Counter", 0);
    Prefs::SetString("Text", "0");
    Prefs::Close();  // a connection must not be carried across fork()

    // A new seed each run varies the moments of the kills. It is added to failure messages so that
    // the same delays can be used again.
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    int32_t stored = 0;

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With its own read end closed, the child is the sole writer of a pipe that just the
            // parent reads, so its next write ends it if the parent dies.
            close(progress[0]);
            Platform::Log::SetStderrEnabled(false);
            // The child leaves through _exit everywhere, so it runs no destructors and no test
            // teardown on the directory it shares with the parent. The distinct codes tell the
            // parent which step failed.
            if (!Prefs::Open(_dir)) _exit(2);
            int32_t counter = Prefs::GetInt("Counter", -1);
            if (counter < 0) _exit(3);
            // The first report says the writer is running; a 4-byte pipe write is never split.
            if (write(progress[1], &counter, sizeof counter) != sizeof counter) _exit(4);
            for (int n = 0; n < 1'000'000; ++n) {  // bounded in case the parent never comes
                Prefs::SetString("Text", std::to_string(counter));
                ++counter;
                Prefs::SetInt("Counter", counter);
                if (write(progress[1], &counter, sizeof counter) != sizeof counter) _exit(4);
            }
            _exit(0);
        }

        // The parent must give up its write end, or the draining loop below would wait forever for
        // an end of file that cannot come.
        close(progress[1]);
        // Most rounds kill mid-writing; every fourth kills while the store may still be opening
        // and recovering from the previous kill.
        const bool early = round % 4 == 3;
        // Starts from the value found in the previous round, which is what the store must still
        // hold if an early kill comes before the first report.
        int32_t reported = stored;
        bool started = false;
        if (!early) started = read(progress[0], &reported, sizeof reported) == sizeof reported;
        // An early kill comes after 0 to 2999 microseconds, the others 1000 to 30999 after the
        // first report.
        const auto delay = std::chrono::microseconds(early ? random() % 3000 : 1000 + random() % 30000);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Reports stay in the pipe after the writer's death, so it is drained after waitpid and
        // the last value wins. The loop ends at end of file, as no write end is open then.
        for (int32_t value = 0; read(progress[0], &value, sizeof value) == sizeof value;) reported = value;
        close(progress[0]);
        ASSERT_TRUE(early || started) << "the writer stopped before writing, status " << status;
        // Exit code 0 is accepted because the child may finish its bounded loop before the signal;
        // any other code is a failure of its own.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        LogCapture capture;
        ASSERT_TRUE(Prefs::Open(_dir));
        // A kill is an ordinary event for the store: recovery must not log an error, let alone
        // treat the file as damaged.
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        ASSERT_TRUE(Prefs::CheckIntegrity());
        const int32_t counter = Prefs::GetInt("Counter", -1);
        const std::string text = Prefs::GetString("Text", "missing");
        // If 41 was the last report, 42 is also right: SetInt may have committed it with the kill
        // landing before the report was written.
        EXPECT_TRUE(counter == reported || counter == reported + 1)
            << "Counter " << counter << ", last reported " << reported;
        // With Counter at 5, a step writes Text "5" and then Counter 6. A kill between the two
        // leaves 5 and "5", a kill after both leaves 6 and "5".
        EXPECT_TRUE(text == std::to_string(counter) || text == std::to_string(counter - 1))
            << "Counter " << counter << ", Text " << text;
        stored = counter;
        Prefs::Close();
    }
    EXPECT_GT(stored, 0) << "no write ever landed, so nothing was tested";
}

}  // namespace

namespace {

TEST_F(PrefsTest, ABatchIsCommittedWholeByItsOutermostScopeOrNotAtAll) {
    ASSERT_TRUE(Prefs::Open(_dir));
    {
        Prefs::Batch outer;
        Prefs::SetInt("A", 1);
        {
            // The end of this inner scope must not commit: InBatch is still true after it, and its
            // writes wait for the outer scope.
            Prefs::Batch inner;
            Prefs::SetInt("B", 2);
            Prefs::DeleteKey("A");
        }
        EXPECT_TRUE(Prefs::InBatch());
        EXPECT_EQ(Prefs::GetInt("B"), 2) << "the batch reads its own writes";
        EXPECT_FALSE(Prefs::HasKey("A"));
        Prefs::SetInt("A", 3);
    }
    EXPECT_FALSE(Prefs::InBatch());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("A"), 3);
    EXPECT_EQ(Prefs::GetInt("B"), 2);
    {
        Prefs::Batch dropped;
        Prefs::SetInt("A", 4);
        // Closing inside the batch throws its writes away, so A stays 3 and does not become 4. The
        // destructor of the batch then runs with the store closed and has to cope with that.
        Prefs::Close();  // as a process that ends inside the batch
    }
    ASSERT_TRUE(Prefs::Open(_dir));
    EXPECT_EQ(Prefs::GetInt("A"), 3);
    EXPECT_FALSE(Prefs::InBatch());
    // Shows that the dropped batch left nothing behind: with no scope around it, this write has to
    // commit by itself to survive the reopen.
    Prefs::SetInt("A", 5);  // one by one again
    Reopen();
    EXPECT_EQ(Prefs::GetInt("A"), 5);
}

TEST_F(PrefsTest, AKilledWriterLeavesEveryBatchWholeOrAbsent) {
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetInt("Paid", 0);
    Prefs::SetInt("Owned", 0);
    Prefs::Close();
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    int32_t last = 0;
    for (int round = 0; round < 12; ++round) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            Platform::Log::SetStderrEnabled(false);
            if (!Prefs::Open(_dir)) _exit(2);
            const char ready = 1;
            if (write(started[1], &ready, 1) != 1) _exit(4);
            for (int n = 0; n < 1'000'000; ++n) {
                // Built anew in each turn of the loop, so every turn is one commit that raises
                // both counters. The kill can land between the two writes or during the commit.
                Prefs::Batch batch;
                Prefs::SetInt("Paid", Prefs::GetInt("Paid") + 1);
                Prefs::SetInt("Owned", Prefs::GetInt("Owned") + 1);
            }
            _exit(0);
        }
        close(started[1]);
        char ready = 0;
        // Waits until the child has opened the store. If the child fails first, the closed pipe
        // gives 0 bytes and the test stops here instead of hanging.
        ASSERT_EQ(read(started[0], &ready, 1), 1);
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(Prefs::Open(_dir));
        ASSERT_TRUE(Prefs::CheckIntegrity());
        // The defaults differ on purpose: if both keys were lost, -1 and -2 would still not
        // compare equal.
        EXPECT_EQ(Prefs::GetInt("Paid", -1), Prefs::GetInt("Owned", -2)) << "round " << round;
        // A batch seen after one kill must not be undone by a later one, so the count may stay or
        // grow from round to round.
        EXPECT_GE(Prefs::GetInt("Paid"), last);
        last = Prefs::GetInt("Paid");
        Prefs::Close();
    }
    EXPECT_GT(last, 0) << "no batch ever landed, so nothing was tested";
}

}  // namespace
