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
#include <map>
#include <optional>
#include <string>

namespace qx::e2e {

class ProgramOnX : public testing::Test {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    void SetUp() override;
    void TearDown() override;

    /// Installs `program` (with libtactlink.so, skin/ and Language/ of `programFolder`), starts it
    /// and waits for its keyboard and until its window is mapped and painted. Use with
    /// ASSERT_NO_FATAL_FAILURE.
    void launch(const std::filesystem::path& program, const std::filesystem::path& programFolder,
                const std::map<std::string, std::string>& extraEnv = {});

    /// Clicks at (x, y) of the program's window.
    void click(int x, int y);
    /// Polls the keyboard until `accept` takes its state; the last state seen otherwise (or
    /// nullopt when there never was one).
    std::optional<qxsim::SimSnapshot>
    waitForKeyboard(std::chrono::milliseconds timeout,
                    const std::function<bool(const qxsim::SimSnapshot&)>& accept);
    /// The program's exit code, or nullopt when it still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    /// Writes a picture of the program's window to $QX_SCREENSHOT_DIR/<name>.png when that
    /// variable is set, or to `fallbackFolder` when that is given.
    void saveScreenshot(const std::string& name, const std::filesystem::path& fallbackFolder = {});

    /// The program's mapped top-level windows now.
    std::vector<TopLevelWindow> windows();

    ProgramSandbox& sandbox() { return m_sandbox; }
    const TopLevelWindow& window() const { return m_window; }

private:
    // Destroyed bottom up: the program goes before the X connection and the server.
    XvfbServer m_xvfb;
    XSession m_x;
    ProgramSandbox m_sandbox;
    TopLevelWindow m_window;
};

} // namespace qx::e2e
