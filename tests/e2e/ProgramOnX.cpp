#include "ProgramOnX.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <iostream>

namespace qx::e2e {

using namespace std::chrono_literals;

void ProgramOnX::SetUp() {
    if (XvfbServer::executable().empty()) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the end-to-end tests need an X server";
    }
    std::string error;
    ASSERT_TRUE(m_xvfb.start(kScreenWidth, kScreenHeight, 24, m_sandbox.folder() / "xvfb.txt", &error))
        << error;
    ASSERT_TRUE(m_x.open(m_xvfb.display(), &error)) << error;
}

void ProgramOnX::TearDown() {
    if (HasFailure() && m_window.id != 0) {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        saveScreenshot(std::string(test->test_suite_name()) + "-" + test->name() + "-failed",
                       std::filesystem::current_path());
    }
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
    ASSERT_TRUE(m_sandbox.start(m_xvfb.display(), &error, extraEnv)) << error;
    ASSERT_TRUE(m_sandbox.waitForKeyboard(10s, &error)) << error;
    ChildProcess& process = m_sandbox.process();
    const pid_t pid = process.pid();
    std::vector<TopLevelWindow> windows;
    const bool shown = waitUntil(20s, [&] {
        windows = m_x.mappedWindowsOf(pid);
        return !windows.empty() || !process.running();
    });
    ASSERT_TRUE(process.running()) << program.filename() << " ended before it showed a window";
    ASSERT_TRUE(shown && !windows.empty()) << program.filename() << " showed no window within 20 s";
    // Qt may map helper windows too; the program's window is the biggest.
    m_window = *std::max_element(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        return a.width * a.height < b.width * b.height;
    });
    // A window is mapped before it is painted; until then the server shows it black.
    const bool painted = waitUntil(10s, [&] {
        const WindowPicture picture = m_x.grab(m_window);
        return std::any_of(picture.pixels.begin(), picture.pixels.end(),
                           [](uint32_t pixel) { return pixel != 0xFF000000u; });
    });
    ASSERT_TRUE(painted) << program.filename() << " did not paint its window within 10 s";
}

void ProgramOnX::click(int x, int y) {
    m_x.click(m_window, x, y);
}

std::optional<qxsim::SimSnapshot>
ProgramOnX::waitForKeyboard(std::chrono::milliseconds timeout,
                            const std::function<bool(const qxsim::SimSnapshot&)>& accept) {
    std::optional<qxsim::SimSnapshot> last;
    waitUntil(timeout, [&] {
        if (auto state = m_sandbox.keyboard()) {
            last = std::move(state);
        }
        return last && accept(*last);
    });
    return last;
}

void ProgramOnX::saveScreenshot(const std::string& name, const std::filesystem::path& fallbackFolder) {
    const QString folder =
        qEnvironmentVariable("QX_SCREENSHOT_DIR", QString::fromStdString(fallbackFolder.string()));
    if (folder.isEmpty()) {
        return;
    }
    WindowPicture picture = m_x.grab(m_window);
    if (picture.pixels.empty()) {
        return;
    }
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
