#pragma once
// The real program as a child process, for tests that kill it and start it again: started with its
// standard streams on /dev/null (its log goes to its data directory), watched while it runs,
// killed outright or waited for.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Testing {

// The child's pid, or -1 when it could not be started.
inline pid_t SpawnQuiet(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The whole file; empty when it does not exist (yet).
inline std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at `ready` every 50 ms: true once it holds, false when the child ended or `seconds` went
// by first. The child is not reaped, so it can still be killed and waited for.
template <class Ready>
bool WaitWhileRunning(pid_t child, int seconds, Ready ready) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (ready()) return true;
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}

// Waits for the child to end and reaps it: its wait status, or -1 when waiting failed.
inline int Reap(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

// Kills the child outright and reaps it: true when the kill is what ended it.
inline bool KillOutright(pid_t child) {
    if (kill(child, SIGKILL) != 0) return false;
    const int status = Reap(child);
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// True when the child ended by itself with exit code 0 (it is reaped).
inline bool EndsWell(pid_t child) {
    const int status = Reap(child);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Testing
