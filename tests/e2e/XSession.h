#pragma once

// The test's own connection to the X server: finds a program's windows, clicks into them and types
// with synthetic input (XTest), as a user's mouse and keyboard would.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qx::e2e {

struct TopLevelWindow {
    unsigned long id = 0; ///< the X window
    int x = 0;            ///< position on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

/// When the server took a synthetic event: after `sent`, before `synced` (the round trip that
/// followed it). The event's X time stamp falls between the two, to the millisecond.
struct EventTime {
    std::chrono::steady_clock::time_point sent;
    std::chrono::steady_clock::time_point synced;
};

/// A picture of a window as the X server holds it: width × height pixels 0xFFRRGGBB, row by row.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    /// Connects to `display`; false with the reason when that fails or the server has no XTest.
    bool open(const std::string& display, std::string* error);

    /// The mapped top-level windows whose _NET_WM_PID is `pid`, in stacking order (bottom first).
    std::vector<TopLevelWindow> mappedWindowsOf(pid_t pid);

    /// Moves the pointer to (x, y) inside `window`, then presses and releases the left button.
    void click(const TopLevelWindow& window, int x, int y);

    /// Presses (`down`) or releases the key with Linux input code `evdevCode` (linux/input-event-codes.h).
    /// The X key code is the evdev code + 8, as on every X server with the evdev key codes.
    EventTime key(unsigned evdevCode, bool down);

    /// True while another client holds the keyboard grab: a grab of the test's own unmapped window
    /// fails as "already grabbed" before it could fail as "not viewable", so the probe never takes
    /// the keyboard itself.
    bool keyboardGrabbedByOther();

    /// The whole screen, as a window to grab.
    TopLevelWindow screen();

    /// What `window` shows now; empty when it cannot be read (gone, not mapped).
    WindowPicture grab(const TopLevelWindow& window);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qx::e2e
