#pragma once

// GoogleTest fixture for the end-to-end tests: a private Xvfb of 1280 × 720 × 24, the test's own X
// connection for synthetic input, and one program run in a sandbox with the simulated keyboard.
// Skips (with the reason) only when Xvfb is not installed; every wait has a deadline, and the
// program and the server are killed on every way out of the test.

#include "Deadline.h"
#include "ProgramSandbox.h"
#include "SimStateFile.h"
#include "XSession.h"
#include "XvfbServer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace qx::e2e {

/// A control's rectangle: in a dialog's design, or in a window's coordinates.
struct ControlRect {
    int x, y, width, height;
};

/// Where the control designed at `rect` on a dialog of `designWidth` × `designHeight` lies in
/// `window`. The dialogs grow with the screen and move each edge of every control by the ratio of
/// their real size to the design size, truncated.
ControlRect scaledToWindow(const ControlRect& rect, int designWidth, int designHeight,
                           const TopLevelWindow& window);

class ProgramOnX : public testing::Test {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    /// The private server's screen; a fixture that needs another one says so.
    struct Screen {
        int width = kScreenWidth;
        int height = kScreenHeight;
        std::filesystem::path framebufferFolder; ///< Xvfb's -fbdir when not empty
    };
    virtual Screen screen() const { return {}; }
    const XvfbServer& server() const { return m_xvfb; }

    void SetUp() override;
    void TearDown() override;

    /// Installs `program` (with libtactlink.so, skin/ and Language/ of `programFolder`), starts it
    /// and waits for its keyboard and until its window is mapped and painted. Use with
    /// ASSERT_NO_FATAL_FAILURE.
    void launch(const std::filesystem::path& program, const std::filesystem::path& programFolder,
                const std::map<std::string, std::string>& extraEnv = {});
    /// The same for a program installed by the system (run where it is, its files in the
    /// sandbox's home folder).
    void launchInstalled(const std::filesystem::path& program);

    /// Clicks the middle of a control of `window`.
    void clickCentre(const TopLevelWindow& window, const ControlRect& control);
    /// Clicks a check box or radio button on its box, at the left end of the control.
    void clickBox(const TopLevelWindow& window, const ControlRect& control);
    /// Presses or releases a key (Linux input code); see XSession::key.
    EventTime key(unsigned evdevCode, bool down) { return m_x.key(evdevCode, down); }
    /// Presses and releases each key in turn, as typing does.
    void typeKeys(std::initializer_list<unsigned> evdevCodes);
    /// Waits until the program holds the keyboard grab (`held`) or no longer does.
    bool waitForKeyboardGrab(bool held, std::chrono::milliseconds timeout);
    /// Polls the keyboard until `accept` takes its state; the last state seen otherwise (or
    /// nullopt when there never was one).
    std::optional<qxsim::SimSnapshot>
    waitForKeyboard(std::chrono::milliseconds timeout,
                    const std::function<bool(const qxsim::SimSnapshot&)>& accept);
    /// The program's exit code, or nullopt when it still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    /// Writes a picture of the program's window (or of `shown`) to $QX_SCREENSHOT_DIR/<name>.png
    /// when that variable is set, or to `fallbackFolder` when that is given.
    void saveScreenshot(const std::string& name, const std::filesystem::path& fallbackFolder = {},
                        const std::optional<TopLevelWindow>& shown = std::nullopt);

    /// The program's mapped top-level windows now.
    std::vector<TopLevelWindow> windows();
    /// Clicks a control of `window` that opens a dialog; the dialog once the program has painted
    /// it, nullopt at the deadline.
    std::optional<TopLevelWindow> clickForWindow(const TopLevelWindow& window, const ControlRect& control,
                                                 std::chrono::milliseconds timeout);
    /// Clicks a control of the main window until the program takes the click, seen as a second
    /// window (the dialog the control opens). The window drops clicks on Apply in its first 100 ms
    /// without a trace, so a dropped click is repeated; a click on the main window while the dialog
    /// is up reaches nothing.
    bool clickUntilADialogShows(const ControlRect& control, std::chrono::milliseconds timeout);
    /// What `shown` shows now.
    WindowPicture picture(const TopLevelWindow& shown);
    /// Waits until `shown` no longer looks like `before`.
    bool waitForChange(const TopLevelWindow& shown, const WindowPicture& before,
                       std::chrono::milliseconds timeout);
    /// Waits until `shown` looks the same for a tenth of a second (the program has drawn what it had to).
    bool waitForSettled(const TopLevelWindow& shown, std::chrono::milliseconds timeout);

    ProgramSandbox& sandbox() { return m_sandbox; }
    const TopLevelWindow& window() const { return m_window; }

private:
    /// Starts the program the sandbox holds and waits for its keyboard and its painted window.
    void startAndShow(const std::string& name, const std::map<std::string, std::string>& extraEnv);
    /// A window is mapped before it is painted; until then the server shows it black.
    bool waitForPaint(const TopLevelWindow& shown, std::chrono::milliseconds timeout);

    // Destroyed bottom up: the program goes before the X connection and the server.
    XvfbServer m_xvfb;
    XSession m_x;
    ProgramSandbox m_sandbox;
    TopLevelWindow m_window;
};

} // namespace qx::e2e
