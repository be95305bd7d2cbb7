// The macro editor on a real X server: button 8 of the main window opens it, the new-macro button
// asks for a name in the input box (typed with XTest keys), and the record button records key
// presses and releases sent as X key events. The macro file must hold the key usages with their
// down/up flags and, with the automatic delay on, the pauses between the keys as the X server
// stamped them; with it off, key records only. This is the whole path from an X key code to a
// stored usage.
//
// The controls are found from the windows' design rectangles and their real sizes: on the
// 1280 × 720 screen the main window keeps its 1000 × 640 design, while the editor and the input box
// grow to their share of the screen and scale their controls with it.

#include "MainWindowFlow.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <linux/input-event-codes.h>
#include <thread>

namespace qx::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// A dialog's size on the test's screen: the design size, grown to a share of the screen.
int grown(int design, double share, int screen) {
    return std::max(design, static_cast<int>(share * screen));
}

/// One key of a recording: the key, the HID usage the macro stores for it, down or up, and the
/// pause before the next one.
struct KeyStep {
    unsigned evdevCode;
    uint8_t usage;
    bool down;
    std::chrono::milliseconds pauseAfter;
};

struct RecordingCase {
    const char* what;
    bool autoDelay;
    std::vector<KeyStep> steps;
};

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char byte[4];
    for (const uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        out += byte;
    }
    return out;
}

/// Whole milliseconds in a clock difference, rounded down and up.
long floorMs(std::chrono::steady_clock::duration d) {
    return static_cast<long>(std::chrono::floor<std::chrono::milliseconds>(d).count());
}
long ceilMs(std::chrono::steady_clock::duration d) {
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(d).count());
}

class MacroEditorOnX : public ProgramOnX {
protected:
    /// Opens the editor with button 8 of the main window.
    TopLevelWindow openEditor() {
        const auto editor = clickForWindow(
            window(), scaledToWindow(kMacroEditorButton, kMainDesignWidth, kMainDesignHeight, window()), 10s);
        if (!editor) {
            ADD_FAILURE() << "button 8 opened no macro editor within 10 s";
            return {};
        }
        return *editor;
    }

    /// Creates a macro at the top of the library, its `file` named by the keys typed: the new-macro
    /// button, the name typed into the input box, OK. The editor then selects the new macro.
    void createMacro(const TopLevelWindow& editor, std::initializer_list<unsigned> nameKeys,
                     const fs::path& file) {
        const auto box = clickForWindow(
            editor, scaledToWindow(kNewMacro, kEditorDesignWidth, kEditorDesignHeight, editor), 10s);
        ASSERT_TRUE(box) << "the new-macro button opened no input box within 10 s";
        EXPECT_EQ(box->width, grown(kInputBoxDesignWidth, 0.4, kScreenWidth));
        EXPECT_EQ(box->height, grown(kInputBoxDesignHeight, 0.3, kScreenHeight));
        const WindowPicture empty = picture(*box);
        typeKeys(nameKeys);
        // For the picture only (the caret's blinking changes it too); the file's name shows what
        // the box took.
        waitForChange(*box, empty, 5s);
        waitForSettled(*box, 5s);
        saveScreenshot("e2e_macro_editor_name", {}, *box);
        clickCentre(*box, scaledToWindow(kInputBoxOk, kInputBoxDesignWidth, kInputBoxDesignHeight, *box));
        ASSERT_TRUE(waitUntil(10s, [&] { return fs::exists(file); })) << "OK created no " << file;
        EXPECT_EQ(fs::file_size(file), 0u) << "a new macro's file is empty until something is recorded";
        // The editor selects the new macro in the same step that writes its file, before it takes
        // the next X event: a click after this point finds it selected, as recording needs.
    }

    /// Clicks the record button and waits until the editor has the keyboard (`start`) or has let
    /// it go.
    void toggleRecording(const TopLevelWindow& editor, bool start) {
        clickCentre(editor, scaledToWindow(kRecord, kEditorDesignWidth, kEditorDesignHeight, editor));
        ASSERT_TRUE(waitForKeyboardGrab(start, 10s))
            << (start ? "the record button did not start a recording (no keyboard grab)"
                      : "the record button did not stop the recording (the keyboard stays grabbed)")
            << "; windows of the program: " << windows().size();
    }

    /// Sends the steps as X key events; the times at which the server took each one.
    std::vector<EventTime> play(const std::vector<KeyStep>& steps) {
        std::vector<EventTime> times;
        for (const KeyStep& step : steps) {
            times.push_back(key(step.evdevCode, step.down));
            std::this_thread::sleep_for(step.pauseAfter);
        }
        return times;
    }
};

/// Checks a recorded macro file: the header of a new macro (repeat once), then one key record per
/// step, and with the automatic delay a delay record before every key but the first that matches
/// the X time stamps. The server stamps each event in whole milliseconds somewhere between the
/// moments the test sent it and saw it taken, so a pause lies within those bounds, give or take the
/// stamps' rounding and the server's coarse clock.
void expectRecorded(const std::vector<uint8_t>& bytes, const RecordingCase& c,
                    const std::vector<EventTime>& times) {
    constexpr long kClockSlackMs = 3;
    SCOPED_TRACE(std::string(c.what) + ": " + hex(bytes));
    const std::vector<uint8_t> header{0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    const size_t records = c.steps.size() + (c.autoDelay ? c.steps.size() - 1 : 0);
    ASSERT_EQ(bytes.size(), header.size() + 3 * records);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << "header";
    size_t at = header.size();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        if (c.autoDelay && i > 0) {
            EXPECT_EQ(bytes[at], 0x00) << "record " << at / 3 << " is not a delay";
            const long delay = (bytes[at + 1] & 0x7F) << 8 | bytes[at + 2];
            const long lowest = floorMs(times[i].sent - times[i - 1].synced) - kClockSlackMs;
            const long highest = ceilMs(times[i].synced - times[i - 1].sent) + kClockSlackMs;
            EXPECT_TRUE(delay >= std::max(lowest, 1L) && delay <= highest)
                << "delay before key " << i << ": " << delay << " ms, the X events were " << lowest << ".."
                << highest << " ms apart";
            at += 3;
        }
        const std::vector<uint8_t> keyRecord{c.steps[i].usage, uint8_t(c.steps[i].down ? 0x80 : 0x00), 0x00};
        EXPECT_TRUE(std::equal(keyRecord.begin(), keyRecord.end(), bytes.begin() + static_cast<long>(at)))
            << "key " << i << " should be " << hex(keyRecord);
        at += 3;
    }
}

TEST_F(MacroEditorOnX, RecordsXKeyEventsIntoANewMacroWithAndWithoutAutomaticDelay) {
    ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER));
    const TopLevelWindow editor = openEditor();
    ASSERT_NE(editor.id, 0u);
    EXPECT_EQ(editor.width, grown(kEditorDesignWidth, 0.6, kScreenWidth));
    EXPECT_EQ(editor.height, grown(kEditorDesignHeight, 0.7, kScreenHeight));

    // The program writes beside itself: its folder is the data folder.
    const fs::path macro = sandbox().folder() / "root" / "KeyboardNum61" / "rec.qx";
    ASSERT_NO_FATAL_FAILURE(createMacro(editor, {KEY_R, KEY_E, KEY_C}, macro));

    const RecordingCase cases[] = {
        {"automatic delay on",
         true,
         {{KEY_A, 0x04, true, 120ms},
          {KEY_A, 0x04, false, 250ms},
          {KEY_B, 0x05, true, 60ms},
          {KEY_B, 0x05, false, 0ms}}},
        // Re-recording replaces the macro; B is held over A's press and release.
        {"automatic delay off",
         false,
         {{KEY_B, 0x05, true, 80ms},
          {KEY_A, 0x04, true, 80ms},
          {KEY_A, 0x04, false, 80ms},
          {KEY_B, 0x05, false, 0ms}}},
    };
    bool autoDelay = true; // the editor opens with the box ticked
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.autoDelay != autoDelay) {
            clickBox(editor, scaledToWindow(kAutoDelay, kEditorDesignWidth, kEditorDesignHeight, editor));
            autoDelay = c.autoDelay;
        }
        const std::vector<uint8_t> before = qx::test::readAll(macro);
        ASSERT_NO_FATAL_FAILURE(toggleRecording(editor, true));
        const std::vector<EventTime> times = play(c.steps);
        waitForSettled(editor, 5s);
        saveScreenshot(std::string("e2e_macro_editor_recording_") + (c.autoDelay ? "delay" : "nodelay"), {},
                       editor);
        ASSERT_NO_FATAL_FAILURE(toggleRecording(editor, false));
        // The file is replaced in one step (written beside, then renamed) when the recording stops.
        std::vector<uint8_t> bytes;
        waitUntil(10s, [&] {
            bytes = qx::test::readAll(macro);
            return bytes != before;
        });
        expectRecorded(bytes, c, times);
    }
}

} // namespace
} // namespace qx::e2e
