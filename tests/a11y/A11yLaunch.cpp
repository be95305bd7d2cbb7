// Starts the window program for the accessibility tests, the way the end-to-end tests start it
// (a private Xvfb, a sandbox copy of the program, the simulated keyboard in its process), with Qt's
// accessibility bridge on, and then serves the Python driver (tests/a11y/qxa11y.py) line by line.
//
//   qx_a11y_launch <program> <program folder> [NAME=VALUE ...]
//
// Prints "ready <display> <pid> <sandbox folder>" once the keyboard is up and the window mapped,
// or "error <reason>" and exits 1. Then reads commands from standard input:
//   key <evdev code> <1|0>   presses or releases a key through XTest; answers "ok"
//   grabbed                  "yes" while the program holds the keyboard grab (an open menu), else "no"
//   state                    the simulated keyboard's snapshot, ending with its end line, or "none"
//   output                   what the program wrote so far, then a line "end-of-output"
//   quit (or end of input)   stops the program and the X server
// The session and accessibility buses come from the environment (dbus-run-session).
#include "ChildProcess.h"
#include "Deadline.h"
#include "ProgramSandbox.h"
#include "SimStateFile.h"
#include "XSession.h"
#include "XvfbServer.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using qx::e2e::ProgramSandbox;
using qx::e2e::XSession;
using qx::e2e::XvfbServer;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

int fail(const std::string& reason) {
    std::cout << "error " << reason << std::endl;
    return 1;
}

void serve(ProgramSandbox& sandbox, XSession& x) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "key") {
            unsigned code = 0;
            int down = 0;
            in >> code >> down;
            x.key(code, down != 0);
            std::cout << "ok" << std::endl;
        } else if (command == "grabbed") {
            std::cout << (x.keyboardGrabbedByOther() ? "yes" : "no") << std::endl;
        } else if (command == "state") {
            const auto state = sandbox.keyboard();
            std::cout << (state ? qxsim::formatSnapshot(*state) : std::string("none\n")) << std::flush;
        } else if (command == "output") {
            std::cout << sandbox.output() << "\nend-of-output" << std::endl;
        } else if (command == "quit") {
            return;
        } else {
            std::cout << "error unknown command " << command << std::endl;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return fail("usage: qx_a11y_launch <program> <program folder> [NAME=VALUE ...]");
    }
    if (XvfbServer::executable().empty()) {
        return fail("Xvfb is not installed (Debian package xvfb)");
    }
    // Qt turns its bridge on when a screen reader asks for it; the tests have none, so they say so.
    std::map<std::string, std::string> env{{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    // The test's own session bus (dbus-run-session), which starts the accessibility bus.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        env["DBUS_SESSION_BUS_ADDRESS"] = bus;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string setting = argv[i];
        const auto equals = setting.find('=');
        if (equals == std::string::npos) {
            return fail("not NAME=VALUE: " + setting);
        }
        env[setting.substr(0, equals)] = setting.substr(equals + 1);
    }

    // Destroyed bottom up: the program goes before the X connection and the server.
    XvfbServer xvfb;
    XSession x;
    ProgramSandbox sandbox;
    std::string error;
    if (!xvfb.start(kScreenWidth, kScreenHeight, 24, sandbox.folder() / "xvfb.txt", &error) ||
        !x.open(xvfb.display(), &error) || !sandbox.install(argv[1], argv[2], &error) ||
        !sandbox.start(xvfb.display(), &error, env) || !sandbox.waitForKeyboard(10s, &error)) {
        return fail(error);
    }
    qx::e2e::ChildProcess& process = sandbox.process();
    const bool shown = qx::e2e::waitUntil(
        20s, [&] { return !x.mappedWindowsOf(process.pid()).empty() || !process.running(); });
    if (!shown || !process.running()) {
        return fail("the program showed no window:\n" + sandbox.output());
    }
    std::cout << "ready " << xvfb.display() << ' ' << process.pid() << ' ' << sandbox.folder().string()
              << std::endl;
    serve(sandbox, x);
    return 0;
}
