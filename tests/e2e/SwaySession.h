#pragma once

// A private headless sway for one test: a Wayland compositor that tiles windows (and floats the
// ones of a fixed size), with Xwayland for X clients, a virtual pointer and keyboard from the
// test's own client (qx_virtual_input), its window tree through swaymsg and its screen through
// grim. sway refuses to run as root: under root it runs as the unprivileged user `nobody` with a
// runtime folder of its own, and the test (root) reaches its sockets by their paths.

#include "ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qx::e2e {

/// A view of sway's tree: where its content lies on the output and whether it floats.
struct SwayWindow {
    long id = 0;
    pid_t pid = 0;
    std::string shell; ///< "xdg_shell" or "xwayland"
    bool floating = false;
    int x = 0, y = 0, width = 0, height = 0;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

class SwayServer {
public:
    /// What is missing of sway, swaymsg, grim and Xwayland ("" when all are installed).
    static std::string missingPrograms();

    SwayServer() = default;
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;
    ~SwayServer();

    /// Starts sway with one output of width × height; false with the reason on failure.
    bool start(int width, int height, const std::filesystem::path& logFile, std::string* error);

    /// The Wayland socket, an absolute path (WAYLAND_DISPLAY may name it so).
    std::string waylandDisplay() const { return (m_runtime / m_socketName).string(); }
    /// Xwayland's display, ":N".
    const std::string& xDisplay() const { return m_xDisplay; }
    /// Lets X clients of this process's user connect to Xwayland, which admits sway's user only.
    bool admitXClients(std::string* error) const;

    /// The views of the process `pid`, in the tree's order; empty when sway cannot be asked.
    std::vector<SwayWindow> windowsOf(pid_t pid) const;
    /// The output (or the part `area` of it) as a PNG.
    bool screenshot(const std::filesystem::path& png,
                    const std::optional<SwayWindow>& area = std::nullopt) const;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    bool run(const std::vector<std::string>& argv, const std::filesystem::path& output) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_runtime;
    std::string m_socketName;
    std::filesystem::path m_ipcSocket;
    std::string m_xDisplay;
    int m_width = 0;
    int m_height = 0;
    ChildProcess m_sway;
};

/// The test's pointer and keyboard on sway (qx_virtual_input), driven line by line.
class VirtualInput {
public:
    VirtualInput() = default;
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;
    ~VirtualInput();

    bool start(const SwayServer& sway, const std::filesystem::path& logFile, std::string* error);
    /// A left click at (x, y) of the output.
    bool click(int x, int y);
    /// Moves the pointer to (x, y) of the output.
    bool move(int x, int y);
    /// Presses or releases the key with this evdev code; the modifiers follow the keys held.
    bool key(unsigned evdevCode, bool down);

private:
    /// Sends one command and waits for the client's "ok".
    bool send(const std::string& command);

    ChildProcess m_process;
    int m_socket = -1;
};

} // namespace qx::e2e
