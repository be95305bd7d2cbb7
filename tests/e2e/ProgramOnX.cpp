/*
 * Drives the program under test on a private Xvfb screen: SetUp starts the server and an X
 * connection, launch or launchInstalled then starts the program in its sandbox and records its
 * biggest mapped window in m_window, and the helpers act on that window or on dialogs found later.
 * Clicks go to control rectangles given in window coordinates, often through scaledToWindow, and
 * readiness is judged from grabbed pixels, never from the program's own state. Waits return a
 * result rather than asserting, so each test decides what a timeout means. TearDown saves pictures
 * of every window, the program's output and the simulated keyboard's state, but only when the test
 * has failed.
 */
#include "ProgramOnX.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace qx::e2e {

using namespace std::chrono_literals;

// Scales the rectangle's edges rather than its size, each rounded down, so adjacent controls stay
// adjacent. Example: kRecord {417, 86, 158, 29} on a 768-wide editor with a 724 design gives left
// 442 (417 × 1.0608) and right 609 (575 × 1.0608), so width 167.
ControlRect scaledToWindow(const ControlRect& rect, int designWidth, int designHeight,
                           const TopLevelWindow& window) {
    const double rx = static_cast<double>(window.width) / designWidth;
    const double ry = static_cast<double>(window.height) / designHeight;
    const int left = static_cast<int>(rect.x * rx);
    const int top = static_cast<int>(rect.y * ry);
    const int right = static_cast<int>((rect.x + rect.width) * rx);
    const int bottom = static_cast<int>((rect.y + rect.height) * ry);
    return {left, top, right - left, bottom - top};
}

void ProgramOnX::SetUp() {
    // Without Xvfb the test is skipped on a developer machine, but under CI it fails, so a broken
    // build image cannot pass silently.
    if (XvfbServer::executable().empty()) {
        // On a build machine the package may be missing; in CI a missing server is a broken image.
        if (std::getenv("CI") != nullptr) {
            FAIL() << "Xvfb is not installed (Debian package xvfb, scripts/install-deps.sh installs it)";
        }
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the end-to-end tests need an X server";
    }
    std::string error;
    const Screen setup = screen();
    // Screen size and framebuffer folder come from screen(); the server's log goes into the
    // sandbox folder.
    ASSERT_TRUE(m_xvfb.start(setup.width, setup.height, 24, m_sandbox.folder() / "xvfb.txt", &error,
                             setup.framebufferFolder))
        << error;
    ASSERT_TRUE(m_x.open(m_xvfb.display(), &error)) << error;
}

void ProgramOnX::TearDown() {
    // Pictures are taken only when a window was found, since m_window.id stays 0 if the program
    // never showed one.
    if (HasFailure() && m_window.id != 0) {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(test->test_suite_name()) + "-" + test->name() + "-failed";
        // Every window the program shows, bottom first: the dialogs it had open as well.
        int index = 0;
        for (const TopLevelWindow& shown : windows()) {
            // The first window keeps the bare name; later ones get "-2", "-3" and so on, because
            // index is incremented before it is printed.
            saveScreenshot(name + (index++ == 0 ? "" : "-" + std::to_string(index)),
                           std::filesystem::current_path(), shown);
        }
    }
    // Output and keyboard state are printed on any failure, including one where the program never
    // mapped a window.
    if (HasFailure()) {
        std::cout << "--- program output\n" << m_sandbox.output() << "--- end of program output\n";
        if (const auto state = m_sandbox.keyboard()) {
            std::cout << "--- keyboard state\n"
                      << qxsim::formatSnapshot(*state) << "--- end of keyboard state\n";
        }
    }
}

void ProgramOnX::launch(const std::filesystem::path& program, const std::filesystem::path& programFolder,
                        const std::map<std::string, std::string>& extraEnv) {
    std::string error;
    ASSERT_TRUE(m_sandbox.install(program, programFolder, &error)) << error;
    // The program is copied into the sandbox first; launchInstalled uses an installation already
    // there, and both end in startAndShow.
    startAndShow(program.filename().string(), extraEnv);
}

void ProgramOnX::launchInstalled(const std::filesystem::path& program) {
    std::string error;
    ASSERT_TRUE(m_sandbox.useInstalled(program, &error)) << error;
    startAndShow(program.filename().string(), {});
}

void ProgramOnX::startAndShow(const std::string& name, const std::map<std::string, std::string>& extraEnv) {
    std::string error;
    ASSERT_TRUE(m_sandbox.start(m_xvfb.display(), &error, extraEnv)) << error;
    // The simulated keyboard must be up before windows are looked for.
    ASSERT_TRUE(m_sandbox.waitForKeyboard(10s, &error)) << error;
    ChildProcess& process = m_sandbox.process();
    const pid_t pid = process.pid();
    std::vector<TopLevelWindow> windows;
    // The wait also ends when the process exits, so the two assertions below can tell an early
    // exit apart from a slow start.
    const bool shown = waitUntil(20s, [&] {
        windows = m_x.mappedWindowsOf(pid);
        return !windows.empty() || !process.running();
    });
    ASSERT_TRUE(process.running()) << name << " ended before it showed a window";
    ASSERT_TRUE(shown && !windows.empty()) << name << " showed no window within 20 s";
    // Qt may map helper windows too; the program's window is the biggest.
    m_window = *std::max_element(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        return a.width * a.height < b.width * b.height;
    });
    ASSERT_TRUE(waitForPaint(m_window, 10s)) << name << " did not paint its window within 10 s";
}

bool ProgramOnX::waitForPaint(const TopLevelWindow& shown, std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] {
        const WindowPicture picture = m_x.grab(shown);
        // Any pixel other than opaque black counts as painted, so a window drawn entirely in
        // opaque black would never pass.
        return std::any_of(picture.pixels.begin(), picture.pixels.end(),
                           [](uint32_t pixel) { return pixel != 0xFF000000u; });
    });
}

void ProgramOnX::clickCentre(const TopLevelWindow& shown, const ControlRect& control) {
    m_x.click(shown, control.x + control.width / 2, control.y + control.height / 2);
}

void ProgramOnX::clickBox(const TopLevelWindow& shown, const ControlRect& control) {
    // Clicks the middle of a square whose side is the control's height at its left edge, where a
    // check box sits. For kGameModeBox {30, 486, 100, 18} that is (39, 495), while clickCentre
    // hits the label at (80, 495).
    m_x.click(shown, control.x + control.height / 2, control.y + control.height / 2);
}

// Each key is released before the next is pressed, so typed keys never overlap.
void ProgramOnX::typeKeys(std::initializer_list<unsigned> evdevCodes) {
    for (const unsigned code : evdevCodes) {
        m_x.key(code, true);
        m_x.key(code, false);
    }
}

bool ProgramOnX::waitForKeyboardGrab(bool held, std::chrono::milliseconds timeout) {
    // Passing held=false waits for the grab to be released, which is how the end of a recording is
    // detected.
    return waitUntil(timeout, [&] { return m_x.keyboardGrabbedByOther() == held; });
}

namespace {

/// True when `shown` differs anywhere from the part of `screen` it covers.
bool differsFromScreen(const WindowPicture& shown, const TopLevelWindow& where, const WindowPicture& screen) {
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const int sx = where.x + x;
            const int sy = where.y + y;
            // A pixel of the window that lies off the screen counts as a difference.
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height ||
                shown.pixels[static_cast<size_t>(y * shown.width + x)] !=
                    screen.pixels[static_cast<size_t>(sy * screen.width + sx)]) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::optional<TopLevelWindow> ProgramOnX::clickForWindow(const TopLevelWindow& window,
                                                         const ControlRect& control,
                                                         std::chrono::milliseconds timeout) {
    // Windows that exist before the click are remembered so that only ones appearing afterwards
    // are considered.
    const std::vector<TopLevelWindow> known = windows();
    // A new window shows what was beneath it until the program paints it (Qt leaves its
    // background unset): painted is what differs from the screen before the click.
    const WindowPicture before = m_x.grab(m_x.screen());
    clickCentre(window, control);
    std::optional<TopLevelWindow> found;
    const bool shown = waitUntil(timeout, [&] {
        for (const TopLevelWindow& w : windows()) {
            const bool isNew = std::none_of(known.begin(), known.end(),
                                            [&](const TopLevelWindow& k) { return k.id == w.id; });
            // Qt may map small helper windows too; a dialog is the biggest.
            if (isNew && (!found || w.width * w.height > found->width * found->height)) {
                found = w;
            }
        }
        if (!found) {
            return false;
        }
        const WindowPicture picture = m_x.grab(*found);
        // An empty grab counts as not yet shown, and the wait continues.
        return !picture.pixels.empty() && differsFromScreen(picture, *found, before);
    });
    if (!shown) {
        return std::nullopt;
    }
    return found;
}

bool ProgramOnX::clickUntilADialogShows(const ControlRect& control, std::chrono::milliseconds timeout) {
    using namespace std::chrono_literals;
    return waitUntil(timeout, [&] {
        // The count is checked before each click, so a dialog that has already opened stops the
        // clicking. Clicks are repeated every 500 ms because one sent before the program is ready
        // may be ignored.
        if (windows().size() > 1) {
            return true;
        }
        clickCentre(m_window, control);
        return waitUntil(500ms, [this] { return windows().size() > 1; });
    });
}

WindowPicture ProgramOnX::picture(const TopLevelWindow& shown) {
    return m_x.grab(shown);
}

bool ProgramOnX::waitForChange(const TopLevelWindow& shown, const WindowPicture& before,
                               std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return m_x.grab(shown).pixels != before.pixels; });
}

bool ProgramOnX::waitForSettled(const TopLevelWindow& shown, std::chrono::milliseconds timeout) {
    // Settled means a grab identical to the one taken just before it.
    WindowPicture last = m_x.grab(shown);
    return waitUntil(
        timeout,
        [&] {
            WindowPicture now = m_x.grab(shown);
            const bool same = now.pixels == last.pixels;
            last = std::move(now);
            return same;
        },
        100ms);
}

std::optional<qxsim::SimSnapshot>
ProgramOnX::waitForKeyboard(std::chrono::milliseconds timeout,
                            const std::function<bool(const qxsim::SimSnapshot&)>& accept) {
    // Keeps the latest snapshot even if accept never held, so callers must test the predicate
    // again on what is returned.
    std::optional<qxsim::SimSnapshot> last;
    waitUntil(timeout, [&] {
        if (auto state = m_sandbox.keyboard()) {
            last = std::move(state);
        }
        return last && accept(*last);
    });
    return last;
}

void ProgramOnX::saveScreenshot(const std::string& name, const std::filesystem::path& fallbackFolder,
                                const std::optional<TopLevelWindow>& shown) {
    // QX_SCREENSHOT_DIR overrides the fallback folder; if both are empty, no picture is saved.
    const QString folder =
        qEnvironmentVariable("QX_SCREENSHOT_DIR", QString::fromStdString(fallbackFolder.string()));
    if (folder.isEmpty()) {
        return;
    }
    WindowPicture picture = m_x.grab(shown.value_or(m_window));
    if (picture.pixels.empty()) {
        return;
    }
    // The grabbed pixels are read as 32-bit ARGB values, four bytes per pixel with no row padding;
    // the image refers to picture's buffer, which outlives it here.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                       picture.width * 4, QImage::Format_ARGB32);
    const QString file = folder + "/" + QString::fromStdString(name) + ".png";
    if (image.save(file)) {
        std::cout << "picture of the window: " << file.toStdString() << "\n";
    }
}

std::vector<TopLevelWindow> ProgramOnX::windows() {
    return m_x.mappedWindowsOf(m_sandbox.process().pid());
}

std::optional<int> ProgramOnX::waitForExit(std::chrono::milliseconds timeout) {
    return m_sandbox.process().waitExit(timeout);
}

} // namespace qx::e2e
