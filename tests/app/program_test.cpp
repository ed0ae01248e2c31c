// The `ironvale` program as a user runs it: exit codes, the one line it prints when it refuses,
// what it leaves on disk, and how it ends on a signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = IRONVALE_PROGRAM;
// Windows of the program open without a display.
const bool kOffscreen = ::setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
const fs::path kSource = IRONVALE_SOURCE_DIR;

struct Scratch {
    fs::path Root = fs::temp_directory_path() / ("ironvale-program-" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    ~Scratch() { fs::remove_all(Root); }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((Root / relative).parent_path());
        std::ofstream(Root / relative, std::ios::binary) << text;
    }
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A started `ironvale`, its output going to files in `dir`.
class Program {
public:
    Program(const std::vector<std::string>& args, const fs::path& dir) : _out(dir / "stdout"), _err(dir / "stderr") {
        std::vector<std::string> all{kProgram.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, _out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, _err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        _started = posix_spawn(&_pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (_started && !_code) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code (128 + signal when killed), or none when it has not ended within `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        if (!_started) return -1;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!_code) {
            int status = 0;
            const pid_t done = ::waitpid(_pid, &status, WNOHANG);
            if (done == _pid) _code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() > end) return std::nullopt;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return _code;
    }
    void Signal(int signal) const { ::kill(_pid, signal); }
    [[nodiscard]] std::string Out() const { return ReadAll(_out); }
    [[nodiscard]] std::string Err() const { return ReadAll(_err); }

private:
    fs::path _out, _err;
    pid_t _pid = 0;
    bool _started = false;
    std::optional<int> _code;
};

// A run that is refused or fails: its exit code and the one line that names the reason.
struct RefusalCase {
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }
    const char* Name;
    std::vector<std::string> Args;  // "{S}" becomes the scratch folder
    int Code;
    const char* Expected;  // fragment of stderr
};

const RefusalCase kRefusals[] = {
    {"AssetsMissing", {"sim", "--level", "Level_01", "--assets", "{S}/nowhere"}, 2,
     "the assets folder {S}/nowhere does not exist"},
    {"AssetsAFile", {"sim", "--level", "Level_01", "--assets", "{S}/file.txt"}, 2,
     "the assets folder {S}/file.txt is not a folder"},
    {"AssetsEmpty", {"sim", "--level", "Level_01", "--assets", "{S}/empty"}, 2,
     "{S}/empty is not an assets folder (it has no project_settings.json)"},
    {"CheckContentNotAssets", {"check-content", "--assets", "{S}/empty"}, 2,
     "{S}/empty is not an assets folder (it has no project_settings.json)"},
    {"CheckContentFile", {"check-content", "--assets", "{S}/file.txt"}, 2, "{S}/file.txt is not a folder"},
    {"DataDirAFile", {"sim", "--frames", "1", "--data-dir", "{S}/file.txt"}, 2, "--data-dir {S}/file.txt"},
    {"DataDirUnderAFile", {"sim", "--frames", "1", "--data-dir", "{S}/file.txt/data"}, 2,
     "--data-dir {S}/file.txt/data"},
    {"TinyFixedStep", {"sim", "--frames", "1", "--assets", "{S}/tiny-step"}, 2,
     "project_settings.json: fixedDelta: 1e-07 is out of range"},
    {"TinyFrameStep", {"sim", "--frames", "1", "--assets", "{S}/tiny-frame"}, 2,
     "project_settings.json: frameDelta: 1e-30 is out of range"},
    {"MaxSecondsForEver", {"sim", "--level", "Level_01", "--max-seconds", "1e12"}, 2, "--max-seconds"},
    {"TraceOnAFullDisk", {"sim", "--level", "Level_01", "--max-seconds", "2", "--trace", "/dev/full"}, 1,
     "trace /dev/full could not be written"},
    {"ScreenshotOnAFullDisk", {"play", "--screenshot", "{S}/full.png", "--frames", "2"}, 1,
     "screenshot {S}/full.png could not be written"},
    {"TraceIsTheScript", {"sim", "--level", "Level_01", "--script", "{S}/script.json", "--trace", "{S}/./script.json"}, 2,
     "is the script itself"},
};

std::string Expand(std::string text, const fs::path& scratch) {
    for (size_t at = text.find("{S}"); at != std::string::npos; at = text.find("{S}"))
        text.replace(at, 3, scratch.string());
    return text;
}

class ProgramRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(ProgramRefuses, WithItsExitCodeAndOneLine) {
    const RefusalCase& c = GetParam();
    Scratch s;
    s.Write("file.txt", "not a folder");
    fs::create_directories(s.Root / "empty");
    s.Write("tiny-step/project_settings.json", R"({"fixedDelta": 1e-7})");
    s.Write("tiny-frame/project_settings.json", R"({"frameDelta": 1e-30})");
    const std::string script = R"({"steps": [{"after": 0.5}]})";
    s.Write("script.json", script);
    fs::create_symlink("/dev/full", s.Root / "full.png");
    std::vector<std::string> args;
    for (const std::string& a : c.Args) args.push_back(Expand(a, s.Root));
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
        args.push_back("--data-dir");
        args.push_back((s.Root / "data").string());
    }
    Program run(args, s.Root);
    const auto code = run.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, c.Code) << run.Err();
    EXPECT_NE(run.Err().find(Expand(c.Expected, s.Root)), std::string::npos) << run.Err();
    EXPECT_EQ(ReadAll(s.Root / "script.json"), script);  // never written over
    // A refusal is one line (after the log's path, once the log is open); a wrong flag adds the usage.
    const std::string err = run.Err();
    if (c.Code == 2 && err.find("usage:") == std::string::npos) {
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(App, ProgramRefuses, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

// Ctrl+C and termination end a long headless level through the normal path within a second: the
// trace gets its summary, the exit code is the shell's for the signal.
struct SignalCase {
    friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << "signal " << c.Signal; }
    int Signal;
    int Code;
};

class ProgramSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignals, EndALongSimWithinASecond) {
    Scratch s;
    const fs::path trace = s.Root / "trace.jsonl";
    Program run({"sim", "--level", "Level_01", "--max-seconds", "86400", "--trace", trace.string(), "--data-dir",
                 (s.Root / "data").string()},
                s.Root);
    // Until the level runs: the log (written line by line) has a line of frame 1.
    const fs::path log = s.Root / "data" / "logs" / "ironvale.log";
    const auto running = [&] { return ReadAll(log).find("\n1 ") != std::string::npos; };
    const auto began = std::chrono::steady_clock::now();
    while (!running() && std::chrono::steady_clock::now() - began < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(running()) << run.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(run.Wait(std::chrono::milliseconds(0))) << "ended on its own: " << run.Err();

    run.Signal(GetParam().Signal);
    const auto code = run.Wait(std::chrono::milliseconds(1000));
    ASSERT_TRUE(code) << "still running a second after the signal";
    EXPECT_EQ(*code, GetParam().Code) << run.Err();
    const std::string lines = ReadAll(trace);
    EXPECT_NE(lines.find("\"ev\":\"summary\""), std::string::npos) << lines.substr(lines.size() > 400 ? lines.size() - 400 : 0);
    EXPECT_EQ(lines.back(), '\n');
    EXPECT_TRUE(fs::exists(s.Root / "data" / "prefs.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(App, ProgramSignals, testing::Values(SignalCase{SIGTERM, 143}, SignalCase{SIGINT, 130}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.Signal == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// A normal start says little on the terminal: warnings, errors and where the log is. The log
// file has the rest; --verbose puts it on the terminal too.
TEST(Program, ANormalStartPrintsAHandfulOfLines) {
    Scratch s;
    const std::string script = (kSource / "tests" / "levels" / "Level_01.win.json").string();
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

    Program quiet({"sim", "--level", "Level_01", "--script", script, "--data-dir", (s.Root / "data").string()}, s.Root);
    ASSERT_EQ(quiet.Wait(std::chrono::seconds(120)), 0) << quiet.Err();
    // Only warnings and errors, and the log's path once.
    const std::string said = quiet.Err();
    const fs::path log = s.Root / "data" / "logs" / "ironvale.log";
    EXPECT_EQ(said.find("ironvale: log " + log.string() + "\n"), 0u) << said;
    EXPECT_EQ(said.find("[info]"), std::string::npos) << said;
    const std::string logged = ReadAll(log);
    EXPECT_GT(lines(logged), 20);

    Program verbose({"sim", "--level", "Level_01", "--script", script, "--data-dir", (s.Root / "data2").string(),
                     "--verbose"},
                    s.Root);
    ASSERT_EQ(verbose.Wait(std::chrono::seconds(120)), 0) << verbose.Err();
    EXPECT_NE(verbose.Err().find("[info]"), std::string::npos);
}

// Only the default data directory may fall back to a store in memory: the run goes on, with one
// warning that says so.
TEST(Program, AnUnusableDefaultDataDirectoryFallsBackToMemory) {
    Scratch s;
    s.Write("file.txt", "not a folder");
    const char* saved = std::getenv("IRONVALE_DATA_DIR");
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("IRONVALE_DATA_DIR", (s.Root / "file.txt").c_str(), 1);
    Program run({"sim", "--frames", "2"}, s.Root);
    if (saved != nullptr) ::setenv("IRONVALE_DATA_DIR", previous.c_str(), 1);
    else ::unsetenv("IRONVALE_DATA_DIR");
    ASSERT_EQ(run.Wait(std::chrono::seconds(60)), 0) << run.Err();
    const std::string said = run.Err();
    EXPECT_NE(said.find("[warning] ironvale: the data directory " + (s.Root / "file.txt").string()), std::string::npos) << said;
    EXPECT_NE(said.find("last only until the game closes"), std::string::npos) << said;
    EXPECT_EQ(said.find("[error]"), std::string::npos) << said;
    EXPECT_EQ(ReadAll(s.Root / "file.txt"), "not a folder");
}

// The window's start: the sound libraries' complaints about a missing card stay off the
// terminal, and the picture is written.
TEST(Program, AWindowStartsQuietly) {
    ASSERT_TRUE(kOffscreen);
    Scratch s;
    const fs::path shot = s.Root / "shot.png";
    Program run({"play", "--screenshot", shot.string(), "--frames", "3", "--data-dir", (s.Root / "data").string()}, s.Root);
    ASSERT_EQ(run.Wait(std::chrono::seconds(120)), 0) << run.Err();
    EXPECT_GT(fs::file_size(shot), 1000u);
    const std::string said = run.Err();
    EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
    EXPECT_EQ(said.find("AL lib"), std::string::npos) << said;
    EXPECT_EQ(said.find("[info]"), std::string::npos) << said;
}

}  // namespace
