// libqxsimhost.so: puts the simulated keyboard into another program's process. Preloaded
// (LD_PRELOAD, after umockdev-wrapper's own library) into a program that is started with
// QX_SIM_KEYBOARD_STATE naming a file, it attaches one simulated keyboard before main() runs and
// keeps the file up to date with what the keyboard holds: rewritten after every report it
// receives and once more when the process exits. The program itself knows nothing of it.
//
// With QX_SIM_KEYBOARD_PLUG naming a file as well, the keyboard starts unplugged and is plugged in
// (with udev's "add" event) once that file exists.
//
// When the keyboard cannot start (no umockdev-wrapper), the reason goes to "<file>.error" so the
// test can tell it apart from a program that never uploads.

#include "SimKeyboard.h"
#include "SimStateFile.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kStateVariable = "QX_SIM_KEYBOARD_STATE";
constexpr const char* kPlugVariable = "QX_SIM_KEYBOARD_PLUG";

qxsim::SimKeyboardOptions optionsFor(const std::filesystem::path& plugFile) {
    qxsim::SimKeyboardOptions options;
    options.pluggedIn = plugFile.empty();
    return options;
}

class SimKeyboardHost {
public:
    SimKeyboardHost(std::filesystem::path stateFile, std::filesystem::path plugFile)
        : m_stateFile(std::move(stateFile)), m_plugFile(std::move(plugFile)),
          m_keyboard(optionsFor(m_plugFile)), m_pluggedIn(m_plugFile.empty()) {}

    bool start() {
        std::string error;
        if (!m_keyboard.start(&error)) {
            std::ofstream(m_stateFile.string() + ".error") << error << '\n';
            return false;
        }
        publish();
        m_watcher = std::thread([this] { watch(); });
        return true;
    }

    /// At exit: the last word on what the keyboard holds.
    ~SimKeyboardHost() {
        if (!m_watcher.joinable()) {
            return;
        }
        m_stop = true;
        m_watcher.join();
        publish();
    }

private:
    /// Writes the state and the number of sends it reflects. The count is taken first: a report
    /// that lands in between is then in the state but not yet counted, and the watcher's next
    /// wait returns at once and writes again.
    void publish() {
        qxsim::SimSnapshot snapshot;
        snapshot.reports = m_keyboard.sentReports().size();
        snapshot.state = m_keyboard.state();
        qxsim::writeSnapshot(m_stateFile, snapshot);
        m_published = snapshot.reports;
    }

    void watch() {
        while (!m_stop) {
            std::error_code ec;
            if (!m_pluggedIn && std::filesystem::exists(m_plugFile, ec)) {
                m_pluggedIn = m_keyboard.plugIn();
            }
            if (m_keyboard.waitForSentReports(m_published + 1, std::chrono::milliseconds(50))) {
                publish();
            }
        }
    }

    std::filesystem::path m_stateFile;
    std::filesystem::path m_plugFile;
    qxsim::SimKeyboard m_keyboard;
    bool m_pluggedIn;
    std::thread m_watcher;
    std::atomic<bool> m_stop{false};
    size_t m_published = 0;
};

// Destroyed with the process's other static objects when it exits normally.
std::unique_ptr<SimKeyboardHost> g_host;

__attribute__((constructor)) void startHost() {
    const char* file = std::getenv(kStateVariable);
    if (file == nullptr || file[0] == '\0') {
        return;
    }
    const char* plug = std::getenv(kPlugVariable);
    auto host = std::make_unique<SimKeyboardHost>(file, plug != nullptr ? plug : "");
    // Child processes of the program must not start keyboards of their own.
    unsetenv(kStateVariable);
    unsetenv(kPlugVariable);
    if (host->start()) {
        g_host = std::move(host);
    }
}

} // namespace
