/*
 * Starts child processes with posix_spawn and collects their ends with waitpid. Start returns the
 * process id, which Wait takes; Run does both in turn. Waiting reaps the child, so an end
 * collected by WaitAny can no longer be had from Wait.
 */
#include "platform/core/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace Platform {

namespace {
// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
int32_t ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

std::optional<int64_t> ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                                           const std::filesystem::path& log, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvText, which must be complete by now: growing it later could move
    // the strings. The same holds for envText below.
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so the log has to be open on standard output before standard
    // error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, with 0 for success.
    if (rc != 0) return std::nullopt;
    return static_cast<int64_t>(pid);
}

int32_t ChildProcess::Wait(int64_t id) {
    int status = 0;
    // A signal handled in this process can interrupt the wait, which is then simply repeated.
    while (waitpid(static_cast<pid_t>(id), &status, 0) < 0)
        if (errno != EINTR) return -1;
    return ExitCode(status);
}

std::optional<ChildEnd> ChildProcess::WaitAny() {
    int status = 0;
    for (;;) {
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid >= 0) return ChildEnd{static_cast<int64_t>(pid), ExitCode(status)};
        if (errno != EINTR) return std::nullopt;
    }
}

int32_t ChildProcess::Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& log, const std::vector<std::string>& extraEnv) {
    const auto id = Start(program, args, log, extraEnv);
    return id ? Wait(*id) : -1;
}

std::filesystem::path ChildProcess::SelfExecutable() {
    std::error_code error;
    // This link to the running executable is provided by Linux.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

int32_t ChildProcess::Cores() {
    // The standard library returns 0 when the count is unknown.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int32_t>(n);
}

}  // namespace Platform
