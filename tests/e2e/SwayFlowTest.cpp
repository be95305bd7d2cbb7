// QXKeyboardDriver on a tiling Wayland compositor (a headless sway), once on Qt's wayland platform
// and once through Xwayland, driven by a virtual pointer and a virtual keyboard: the main window
// floats at its own size instead of being tiled, the macro editor opens from its button and
// stands over the main window, the key-function dialog takes Ctrl + Shift + A from the keyboard's
// physical keys, Apply puts it on the simulated keyboard, and Cancel ends the program.

#include "Deadline.h"
#include "ProgramSandbox.h"
#include "SwaySession.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kOutputWidth = 1333; // where sway tiled the window to 1333 × 753
constexpr int kOutputHeight = 753;

/// A control's design rectangle on a window designed at designWidth × designHeight.
struct Design {
    int x, y, width, height;
    int designWidth, designHeight;
};

constexpr Design kMacroEditorButton{30, 265, 248, 30, 1000, 640};
constexpr Design kApply{900, 576, 70, 30, 1000, 640};
constexpr Design kCancel{810, 576, 70, 30, 1000, 640};
/// Key S (table index 53) on the keyboard picture at (315, 150) of the main window.
constexpr Design kKeyS{315 + 105, 150 + 143, 23, 23, 1000, 640};
constexpr int kKeySIndex = 53;
constexpr Design kEditorClose{684, 20, 16, 15, 724, 446};
constexpr Design kCombination{20, 93, 200, 36, 724, 446};
constexpr Design kKeyFunctionOk{544, 396, 70, 30, 724, 446};
/// Inside the field that shows the captured combination (black while empty).
constexpr Design kKeyField{315, 144, 292, 28, 724, 446};

enum class Platform { Wayland, XWayland };

class ProgramOnSway : public testing::TestWithParam<Platform> {
protected:
    void SetUp() override {
        if (const std::string missing = SwayServer::missingPrograms(); !missing.empty()) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "not installed: " << missing << " (scripts/install-deps.sh installs them)";
            }
            GTEST_SKIP() << "not installed: " << missing << " (scripts/install-deps.sh installs them)";
        }
        std::string error;
        ASSERT_TRUE(m_sway.start(kOutputWidth, kOutputHeight, fs::current_path() / "sway.log", &error))
            << error;
        ASSERT_TRUE(m_input.start(m_sway, fs::current_path() / "virtual-input.log", &error)) << error;
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- program output ---\n" << m_program.output() << "\n";
            m_sway.screenshot(fs::current_path() / (std::string(platformName()) + "_failure.png"));
        }
    }

    const char* platformName() const { return GetParam() == Platform::Wayland ? "wayland" : "xwayland"; }

    void launch() {
        std::string error;
        ASSERT_TRUE(m_program.install(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, &error)) << error;
        bool started = false;
        if (GetParam() == Platform::Wayland) {
            started = m_program.start(
                "", &error, {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", m_sway.waylandDisplay()}});
        } else {
            ASSERT_TRUE(m_sway.admitXClients(&error)) << error;
            started = m_program.start(m_sway.xDisplay(), &error);
        }
        ASSERT_TRUE(started) << error;
        ASSERT_TRUE(m_program.waitForKeyboard(30s, &error)) << error;
        ASSERT_TRUE(waitForWindows(1, 30s)) << "the main window did not appear in sway's tree";
        m_main = windows().front();
        ASSERT_TRUE(waitForPaint(m_main, 30s)) << "the main window was not painted";
    }

    std::vector<SwayWindow> windows() { return m_sway.windowsOf(m_program.process().pid()); }

    bool waitForWindows(std::size_t count, std::chrono::milliseconds timeout) {
        return waitUntil(
            timeout, [&] { return windows().size() == count; }, 50ms);
    }

    /// A mapped window may still show nothing: it counts as painted once it shows more than one
    /// colour.
    bool waitForPaint(const SwayWindow& view, std::chrono::milliseconds timeout) {
        const fs::path png = fs::current_path() / "paint-probe.png";
        return waitUntil(
            timeout,
            [&] {
                QImage image;
                if (!m_sway.screenshot(png, view) || !image.load(QString::fromStdString(png.string()))) {
                    return false;
                }
                const QRgb first = image.pixel(0, 0);
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixel(x, y) != first) {
                            return true;
                        }
                    }
                }
                return false;
            },
            100ms);
    }

    /// The program's window that is not the main window, once it is painted.
    std::optional<SwayWindow> waitForDialog() {
        std::optional<SwayWindow> dialog;
        waitUntil(
            30s,
            [&] {
                for (const SwayWindow& view : windows()) {
                    if (view.id != m_main.id) {
                        dialog = view;
                        return true;
                    }
                }
                return false;
            },
            50ms);
        if (dialog && !waitForPaint(*dialog, 30s)) {
            return std::nullopt;
        }
        return dialog;
    }

    /// Where a control of `view` lies on the output, scaled from its design as the windows scale it.
    static SwayWindow placed(const SwayWindow& view, const Design& control) {
        const double rx = static_cast<double>(view.width) / control.designWidth;
        const double ry = static_cast<double>(view.height) / control.designHeight;
        const int left = static_cast<int>(control.x * rx);
        const int top = static_cast<int>(control.y * ry);
        SwayWindow area = view;
        area.x = view.x + left;
        area.y = view.y + top;
        area.width = static_cast<int>((control.x + control.width) * rx) - left;
        area.height = static_cast<int>((control.y + control.height) * ry) - top;
        return area;
    }

    /// Clicks the middle of a control of `view`.
    bool click(const SwayWindow& view, const Design& control) {
        const SwayWindow area = placed(view, control);
        return m_input.click(area.centreX(), area.centreY());
    }

    /// Writes the screen to $QX_SCREENSHOT_DIR/<platform>_<name>.png when that variable is set.
    void screenshot(const std::string& name) {
        if (const char* folder = std::getenv("QX_SCREENSHOT_DIR"); folder != nullptr && folder[0] != '\0') {
            fs::create_directories(folder);
            EXPECT_TRUE(
                m_sway.screenshot(fs::path(folder) / (std::string(platformName()) + "_" + name + ".png")));
        }
    }

    // Destroyed bottom up: the program goes before the input client and sway.
    SwayServer m_sway;
    VirtualInput m_input;
    ProgramSandbox m_program;
    SwayWindow m_main;
};

/// A dialog stands centred over the main window, a pixel of rounding either way.
void expectCentredOver(const SwayWindow& dialog, const SwayWindow& main) {
    EXPECT_NEAR(dialog.centreX(), main.centreX(), 2);
    EXPECT_NEAR(dialog.centreY(), main.centreY(), 2);
}

TEST_P(ProgramOnSway, FloatsAtItsSizeAndTakesPhysicalKeysToTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(launch());
    // Floating at its own size, centred on the output, instead of tiled to 1333 × 753.
    EXPECT_TRUE(m_main.floating) << "sway tiled the main window";
    EXPECT_EQ(m_main.width, 1000);
    EXPECT_EQ(m_main.height, 640);
    EXPECT_EQ(m_main.shell, GetParam() == Platform::Wayland ? "xdg_shell" : "xwayland");
    EXPECT_NEAR(m_main.centreX(), kOutputWidth / 2, 2);
    EXPECT_NEAR(m_main.centreY(), kOutputHeight / 2, 2);
    screenshot("main_window");

    ASSERT_TRUE(click(m_main, kMacroEditorButton));
    const std::optional<SwayWindow> editor = waitForDialog();
    ASSERT_TRUE(editor) << "the macro editor did not open";
    EXPECT_TRUE(editor->floating);
    expectCentredOver(*editor, m_main);
    screenshot("macro_editor");
    ASSERT_TRUE(click(*editor, kEditorClose));
    ASSERT_TRUE(waitForWindows(1, 30s)) << "the macro editor did not close";

    ASSERT_TRUE(click(m_main, kKeyS));
    const std::optional<SwayWindow> keyFunction = waitForDialog();
    ASSERT_TRUE(keyFunction) << "the key-function dialog did not open";
    EXPECT_TRUE(keyFunction->floating);
    expectCentredOver(*keyFunction, m_main);
    ASSERT_TRUE(click(*keyFunction, kCombination));
    for (unsigned key : {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}) {
        ASSERT_TRUE(m_input.key(key, true));
    }
    for (unsigned key : {KEY_A, KEY_LEFTSHIFT, KEY_LEFTCTRL}) {
        ASSERT_TRUE(m_input.key(key, false));
    }
    EXPECT_TRUE(waitForPaint(placed(*keyFunction, kKeyField), 30s)) << "the dialog shows no combination";
    screenshot("key_function");
    ASSERT_TRUE(click(*keyFunction, kKeyFunctionOk));
    ASSERT_TRUE(waitForWindows(1, 30s)) << "the key-function dialog did not close";

    ASSERT_TRUE(click(m_main, kApply));
    // Ctrl + Shift + A as the key's word: 0x04D4, low byte first.
    std::optional<qxsim::SimSnapshot> held;
    waitUntil(30s, [&] {
        held = m_program.keyboard();
        return held && held->state.keyTable.size() > 2 * kKeySIndex + 1 &&
               held->state.keyTable[2 * kKeySIndex] == 0xD4;
    });
    ASSERT_TRUE(held && held->state.keyTable.size() > 2 * kKeySIndex + 1) << "Apply sent no key table";
    EXPECT_EQ(held->state.keyTable[2 * kKeySIndex], 0xD4);
    EXPECT_EQ(held->state.keyTable[2 * kKeySIndex + 1], 0x04);
    ASSERT_TRUE(waitForWindows(1, 30s)) << "the progress dialog did not close itself";

    ASSERT_TRUE(click(m_main, kCancel));
    EXPECT_EQ(m_program.process().waitExit(30s), 0) << "Cancel did not end the program";
}

INSTANTIATE_TEST_SUITE_P(Sway, ProgramOnSway, testing::Values(Platform::Wayland, Platform::XWayland),
                         [](const testing::TestParamInfo<Platform>& platform) {
                             return platform.param == Platform::Wayland ? "Wayland" : "XWayland";
                         });

} // namespace
} // namespace qx::e2e
