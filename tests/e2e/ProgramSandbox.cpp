#include "ProgramSandbox.h"

#include "Deadline.h"

#include <sys/stat.h>

namespace qx::e2e {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeviceLibrary = "libtactlink.so";
constexpr const char* kStateVariable = "QX_SIM_KEYBOARD_STATE";
constexpr const char* kUmockdevPreload = "libumockdev-preload.so.0";

} // namespace

ProgramSandbox::ProgramSandbox() : m_folder("qxe2e") {}

bool ProgramSandbox::install(const fs::path& program, const fs::path& programFolder, std::string* error) {
    const fs::path& source = programFolder;
    std::error_code ec;
    // Copies, not links: the program finds its folder through /proc/self/exe, which resolves links.
    for (const fs::path& file : {program, source / kDeviceLibrary}) {
        fs::copy_file(file, folder() / file.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + file.string() + ": " + ec.message();
            return false;
        }
    }
    for (const char* assets : {"skin", "Language"}) {
        if (fs::is_directory(source / assets)) {
            fs::create_directory_symlink(source / assets, folder() / assets, ec);
        }
    }
    makeUserFolders();
    m_program = folder() / program.filename();
    return true;
}

bool ProgramSandbox::useInstalled(const fs::path& program, std::string* error) {
    if (!fs::is_regular_file(program)) {
        *error = program.string() + " is not installed";
        return false;
    }
    makeUserFolders();
    m_program = program;
    return true;
}

void ProgramSandbox::makeUserFolders() {
    std::error_code ec;
    fs::create_directory(home(), ec);
    fs::create_directory(folder() / "runtime", ec);
    chmod((folder() / "runtime").c_str(), 0700);
}

bool ProgramSandbox::start(const std::string& display, std::string* error,
                           const std::map<std::string, std::string>& extraEnv, Keyboard keyboard,
                           const std::vector<std::string>& arguments) {
    return m_process.start(options(display, extraEnv, keyboard, arguments), error);
}

ChildOptions ProgramSandbox::options(const std::string& display,
                                     const std::map<std::string, std::string>& extraEnv, Keyboard keyboard,
                                     const std::vector<std::string>& arguments) const {
    ChildOptions options;
    options.argv = {m_program.string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.workDir = folder();
    options.outputFile = folder() / "output.txt";
    // What umockdev-wrapper does ("LD_PRELOAD=libumockdev-preload.so.0:$LD_PRELOAD"), with the
    // keyboard's host after it. Not through the wrapper itself: its shell and env would load the
    // host too, and the first of them would take the keyboard.
    options.setEnv = {{"DISPLAY", display},
                      {"QT_QPA_PLATFORM", "xcb"},
                      {"HOME", home().string()},
                      {"XDG_CONFIG_HOME", home().string()},
                      {"XDG_CACHE_HOME", (home() / ".cache").string()},
                      {"XDG_RUNTIME_DIR", (folder() / "runtime").string()},
                      {"LANG", "C.UTF-8"}};
    if (keyboard == Keyboard::Simulated) {
        options.setEnv["LD_PRELOAD"] = std::string(kUmockdevPreload) + ":" + QX_SIM_HOST_LIBRARY;
        options.setEnv[kStateVariable] = stateFile().string();
    } else {
        options.unsetEnv.push_back("LD_PRELOAD");
    }
    // The caller's settings win (QT_QPA_PLATFORM=wayland for a Wayland session).
    for (const auto& [name, value] : extraEnv) {
        options.setEnv[name] = value;
    }
    // The interface language follows the locale while config.ini has none: LANG alone decides.
    // The session bus is the one the caller gives (none: each display gets its own from libdbus), never
    // the one this test runs in: there the first program would take every later start over.
    options.unsetEnv.insert(options.unsetEnv.end(),
                            {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "LC_ALL", "LC_MESSAGES"});
    return options;
}

fs::path ProgramSandbox::stateFile() const {
    return folder() / "keyboard-state.txt";
}

std::optional<qxsim::SimSnapshot> ProgramSandbox::keyboard() const {
    return qxsim::readSnapshot(stateFile());
}

bool ProgramSandbox::waitForKeyboard(std::chrono::milliseconds timeout, std::string* error) const {
    const fs::path failure = stateFile().string() + ".error";
    if (waitUntil(timeout, [&] { return keyboard().has_value() || fs::exists(failure); }) && keyboard()) {
        return true;
    }
    *error = fs::exists(failure) ? "the simulated keyboard did not start: " + qx::test::readText(failure)
                                 : "the simulated keyboard did not come up in the program";
    return false;
}

std::string ProgramSandbox::output() const {
    return qx::test::readText(folder() / "output.txt");
}

} // namespace qx::e2e
