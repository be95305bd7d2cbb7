#pragma once

// The test's own connection to the X server: finds a program's windows and clicks into them with
// synthetic input (XTest), as a user's mouse would.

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

    /// What `window` shows now; empty when it cannot be read (gone, not mapped).
    WindowPicture grab(const TopLevelWindow& window);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qx::e2e
