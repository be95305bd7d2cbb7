#pragma once

// A program the end-to-end tests start: its own process group, killed with everything it started
// when the object goes (or when the test process dies), output captured in a file.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qx::e2e {

struct ChildOptions {
    std::vector<std::string> argv;             ///< argv[0] is the executable's path
    std::map<std::string, std::string> setEnv; ///< added to (or replacing in) this process's environment
    std::vector<std::string> unsetEnv;         ///< removed from it
    std::filesystem::path workDir;             ///< empty: this process's working folder
    std::filesystem::path outputFile;          ///< stdout and stderr; empty: /dev/null
    int inheritFd = -1;                        ///< a descriptor the child keeps open, or -1
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Starts the program; false with the reason when it could not be started.
    bool start(const ChildOptions& options, std::string* error);
    pid_t pid() const { return m_pid; }
    bool running();
    /// The exit code (128 + signal for a killed process) once it has ended, nullopt when it is
    /// still running after `timeout`.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    /// SIGTERM to its process group, SIGKILL when it has not ended within a second; then reaped.
    void stop();

private:
    bool reap(bool block);

    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

/// The full path of `name` on $PATH, or empty.
std::filesystem::path findExecutable(const std::string& name);

} // namespace qx::e2e
