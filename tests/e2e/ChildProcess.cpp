/*
 * Starts a program with fork and execve in its own process group, with an environment built from
 * this process's plus the options, and stdout and stderr sent to a file. reap collects the exit
 * status; running and waitExit poll through it; stop escalates from SIGTERM to SIGKILL on the
 * whole group. m_pid is -1 whenever no child is held, and m_exitCode keeps the code once the child
 * has been reaped.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qx::e2e {

namespace {

std::vector<std::string> childEnvironment(const ChildOptions& options) {
    // A map, so entries are applied in order: unsetEnv removes first, then setEnv adds or
    // replaces; entries without '=' are dropped.
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t eq = text.find('=');
        if (eq != std::string::npos) {
            env[text.substr(0, eq)] = text.substr(eq + 1);
        }
    }
    for (const auto& name : options.unsetEnv) {
        env.erase(name);
    }
    for (const auto& [name, value] : options.setEnv) {
        env[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// The pointers point into `strings`, which must outlive the result; the trailing null is the
// terminator execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::start(const ChildOptions& options, std::string* error) {
    if (options.argv.empty()) {
        *error = "no program given";
        return false;
    }
    // Everything the child needs is prepared here: between fork and exec only async-signal-safe
    // calls are allowed.
    std::vector<std::string> args = options.argv;
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile.string();
    const std::string workDir = options.workDir.string();
    // Recorded before fork so the child can tell whether the parent died before the death signal
    // was set up.
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        // The test process may die without running destructors (a crash, a timeout kill).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent is already gone, PR_SET_PDEATHSIG would never fire, so the child exits
        // with 126 instead of running unsupervised.
        if (getppid() != parent) {
            _exit(126);
        }
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // When the file cannot be opened, the child keeps this process's stdout and stderr.
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) {
            dup2(in, STDIN_FILENO);
        }
        if (options.inheritFd >= 0) {
            // Clears FD_CLOEXEC so the descriptor stays open across execve.
            fcntl(options.inheritFd, F_SETFD, 0);
        }
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) {
            _exit(126);
        }
        // execve does not search PATH, so argv[0] must be a path; 127 reports that exec failed.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Also from this side, so that a kill of the group right after fork reaches it.
    setpgid(pid, pid);
    m_pid = pid;
    m_exitCode.reset();
    return true;
}

bool ChildProcess::reap(bool block) {
    // No child counts as already reaped, so running() is false and waitExit returns the stored
    // code.
    if (m_pid < 0) {
        return true;
    }
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (done != m_pid) {
        return false;
    }
    // A signal death maps to 128 + signal: SIGKILL (9) gives 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

bool ChildProcess::running() {
    return !reap(false);
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls every 5 ms rather than blocking, so the timeout is kept.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_exitCode;
}

void ChildProcess::stop() {
    if (m_pid < 0) {
        return;
    }
    // Copied because waitExit sets m_pid to -1 once the child is reaped.
    const pid_t group = m_pid;
    kill(-group, SIGTERM);
    if (!waitExit(std::chrono::seconds(1))) {
        kill(-group, SIGKILL);
        reap(true);
    }
    // Whatever else the program started in its group goes with it.
    kill(-group, SIGKILL);
}

std::filesystem::path findExecutable(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry means the current folder; the first executable match wins.
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace qx::e2e
