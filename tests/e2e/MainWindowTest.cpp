// QXKeyboardDriver's main window on a real X server, clicked as a user would: Apply uploads
// profile 1 to the keyboard, a profile tab and the game-mode box change the store without an
// upload, and Cancel ends the program. The screen is 1280 × 720, where the window keeps its design
// size of 1000 × 640, so the controls' design rectangles are window coordinates.

#include "MainWindowFlow.h"
#include "core/device/UnsentProfiles.h"
#include "core/i18n/Settings.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"

#include <csignal>
#include <fstream>
#include <thread>

namespace qx::e2e {
namespace {

using namespace std::chrono_literals;

constexpr ControlRect kProfile2{30, 180, 248, 30};
constexpr ControlRect kGameModeBox{30, 486, 100, 18};

/// The store as the program last wrote it; nullopt while it is missing or incomplete.
std::optional<ProfileStore> storeIn(const std::filesystem::path& folder) {
    ProfileStore store(ProfileStore::fileIn(folder));
    if (store.readStore() != StoreReadResult::Complete) {
        return std::nullopt;
    }
    return store;
}

class MainWindowOnX : public ProgramOnX {
protected:
    void clickCentre(const ControlRect& r) { ProgramOnX::clickCentre(window(), r); }
    void clickBox(const ControlRect& r) { ProgramOnX::clickBox(window(), r); }

    /// Starts the program, presses Apply and sends `signal` to the program once the upload's first
    /// report has reached the keyboard.
    void signalDuringApply(int signal) {
        ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER));
        ASSERT_TRUE(clickUntilADialogShows(kApplyButton, 15s)) << "no progress dialog";
        const auto begun = waitForKeyboard(15s, [](const qxsim::SimSnapshot& s) { return s.reports >= 1; });
        ASSERT_TRUE(begun && begun->reports >= 1) << "the upload did not begin";
        ASSERT_EQ(::kill(sandbox().process().pid(), signal), 0);
    }

    /// Waits until the main window is the program's only window again (the progress dialog of an
    /// upload has closed itself).
    bool waitForMainWindowAlone(std::chrono::milliseconds timeout) {
        return waitUntil(timeout, [this] { return windows().size() == 1; });
    }
};

TEST_F(MainWindowOnX, ApplyUploadsProfileOneGameModeIsStoredOnlyCancelEnds) {
    ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER));
    EXPECT_EQ(window().width, 1000);
    EXPECT_EQ(window().height, 640);
    saveScreenshot("e2e_main_window_start");
    EXPECT_EQ(sandbox().keyboard()->reports, 0u) << "the start-up sent something to the keyboard";

    // Profile 1 of a fresh store: no key assigned (250 zero bytes), and an untouched light block,
    // which stands for light mode 0 with the values of its row in the light-mode list:
    // brightness 2, speed 2 sent as speed code 3, colour number 255.
    ASSERT_TRUE(clickUntilADialogShows(kApplyButton, 15s)) << "Apply never showed the progress dialog";
    const auto applied =
        waitForKeyboard(15s, [](const qxsim::SimSnapshot& s) { return s.state.lightLengthByte != 0; });
    ASSERT_TRUE(applied && applied->state.lightLengthByte != 0) << "Apply sent no light block";
    EXPECT_EQ(applied->state.keyTable, std::vector<uint8_t>(250, 0));
    EXPECT_EQ(applied->state.lightBlock, (std::array<uint8_t, 4>{0x00, 0x02, 0x03, 0xFF}));
    EXPECT_TRUE(applied->state.gameColours.empty()) << "game colours sent outside game mode";
    ASSERT_TRUE(waitForMainWindowAlone(10s)) << "the progress dialog did not close itself";
    const size_t uploaded = sandbox().keyboard()->reports;

    clickCentre(kProfile2);
    clickBox(kGameModeBox);
    std::optional<ProfileStore> store;
    waitUntil(10s, [&] {
        store = storeIn(sandbox().folder());
        return store && store->record(2).light.gameMode == 1;
    });
    ASSERT_TRUE(store) << "no complete store was written";
    EXPECT_EQ(store->record(2).light.gameMode, 1) << "game mode was not stored in profile 2";
    EXPECT_EQ(store->record(1).light.gameMode, 0) << "the game-mode box changed profile 1";
    saveScreenshot("e2e_main_window_profile2_game_mode");

    // Game mode is stored, not uploaded. An upload would hold the window behind its modal
    // progress dialog, so Cancel would not end the program; once it has ended, the keyboard shows
    // whether anything more was sent.
    EXPECT_EQ(windows().size(), 1u) << "the game-mode box opened a window";
    clickCentre(kCancelButton);
    EXPECT_EQ(waitForExit(10s), 0);
    EXPECT_EQ(sandbox().keyboard()->reports, uploaded) << "the game-mode box uploaded";
}

// A user without the keyboard presses Apply: the upload fails and the window keeps the profile as
// not sent; plugging the keyboard in sends it, without another click.
TEST_F(MainWindowOnX, ApplyWithoutTheKeyboardSendsTheProfileWhenItIsPluggedIn) {
    const std::filesystem::path plug = sandbox().folder() / "plug-in-now";
    ASSERT_NO_FATAL_FAILURE(
        launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, {{"QX_SIM_KEYBOARD_PLUG", plug.string()}}));
    const FreshProfileOneUpload expected;
    ASSERT_TRUE(clickUntilADialogShows(kApplyButton, 15s)) << "no progress dialog";
    ASSERT_TRUE(waitForMainWindowAlone(15s)) << "the progress dialog did not close itself";
    saveScreenshot("e2e_main_window_not_sent");
    EXPECT_EQ(sandbox().keyboard()->reports, 0u);
    // Another profile on show, with game mode on: what is owed is still profile 1.
    clickCentre(kProfile2);
    clickBox(kGameModeBox);
    ASSERT_TRUE(waitUntil(10s, [&] {
        const std::optional<ProfileStore> store = storeIn(sandbox().folder());
        return store && store->record(2).light.gameMode == 1;
    })) << "game mode was not stored in profile 2";

    std::ofstream(plug).put('\n');
    const auto sent =
        waitForKeyboard(20s, [](const qxsim::SimSnapshot& s) { return s.state.lightLengthByte != 0; });
    ASSERT_TRUE(sent && sent->state.lightLengthByte != 0) << "the profile was not sent after the plug-in";
    EXPECT_EQ(sent->state.keyTable, expected.keys);
    EXPECT_EQ(sent->state.lightBlock, expected.light);
    EXPECT_TRUE(sent->state.gameColours.empty()) << "the profile on show was sent, not the one owed";
    ASSERT_TRUE(waitForMainWindowAlone(10s)) << "the progress dialog did not close itself";
    saveScreenshot("e2e_main_window_sent_after_plug_in");

    clickCentre(kCancelButton);
    EXPECT_EQ(waitForExit(10s), 0);
}

// The window and qxkb change profile 1 at the same moment, either one first by 0 to 50 ms: the
// store keeps both changes every time.
TEST_F(MainWindowOnX, TheWindowAndQxkbChangingAtOnceKeepBothChanges) {
    ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER));
    // qxkb beside the program: its data folder is the program's.
    const std::filesystem::path qxkb = sandbox().folder() / "qxkb";
    std::filesystem::copy_file(QX_QXKB_PROGRAM, qxkb);
    const char* keys[] = {"Q", "W", "E", "R", "T", "Y"};
    for (int round = 0; round < 6; ++round) {
        const auto offset = std::chrono::milliseconds(10 * round);
        const bool windowFirst = round % 2 == 0;
        SCOPED_TRACE(std::string("key ") + keys[round] +
                     (windowFirst ? ", window first by " : ", qxkb first by ") +
                     std::to_string(offset.count()) + " ms");
        // Two clicks on one spot in quick succession would make a double click: the rounds take
        // turns between the box and the middle of its label.
        const auto toggleGameMode = [&] {
            if (round % 2 == 0) {
                clickBox(kGameModeBox);
            } else {
                clickCentre(kGameModeBox);
            }
        };
        ChildProcess command;
        const ChildOptions options{{qxkb.string(), "assign", keys[round], "Ctrl+Shift+A", "--no-apply"},
                                   {},
                                   {},
                                   {},
                                   sandbox().folder() / ("qxkb" + std::to_string(round) + ".txt")};
        std::string error;
        if (windowFirst) {
            toggleGameMode();
            std::this_thread::sleep_for(offset);
            ASSERT_TRUE(command.start(options, &error)) << error;
        } else {
            ASSERT_TRUE(command.start(options, &error)) << error;
            std::this_thread::sleep_for(offset);
            toggleGameMode();
        }
        EXPECT_EQ(command.waitExit(10s), 0);
        // Game mode goes on in even rounds and off in odd ones.
        const int gameMode = round % 2 == 0 ? 1 : 0;
        std::optional<ProfileStore> store;
        waitUntil(10s, [&] {
            store = storeIn(sandbox().folder());
            return store && store->record(1).light.gameMode == gameMode;
        });
        ASSERT_TRUE(store);
        EXPECT_EQ(store->record(1).light.gameMode, gameMode) << "the window's change was lost";
        for (int earlier = 0; earlier <= round; ++earlier) {
            std::string why;
            const auto key = keyFromName(keys[earlier], why);
            ASSERT_TRUE(key) << why;
            EXPECT_NE(store->record(1).keys[static_cast<std::size_t>(*key)], 0)
                << "qxkb's assignment of " << keys[earlier] << " was lost";
        }
    }
    clickCentre(kCancelButton);
    EXPECT_EQ(waitForExit(10s), 0);
}

// A logout's SIGTERM while Apply's upload is on the wire: the upload is finished, not cut off,
// and the program ends cleanly with nothing left marked as not sent.
TEST_F(MainWindowOnX, SigtermDuringAnUploadLetsItFinishAndEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(signalDuringApply(SIGTERM));
    const FreshProfileOneUpload expected;
    EXPECT_EQ(waitForExit(10s), 0) << "the program did not end cleanly on SIGTERM";
    const auto kept = sandbox().keyboard();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state.keyTable, expected.keys);
    EXPECT_EQ(kept->state.lightBlock, expected.light) << "the upload under way was cut off";
    EXPECT_EQ(readSetting(sandbox().folder(), UnsentProfiles::kNotSentKey, -1), 0);
}

// A program killed outright in the middle of an upload leaves its profile marked not sent; the
// next start sends it as soon as it may, without a click.
TEST_F(MainWindowOnX, AnUploadCutOffIsSentAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(signalDuringApply(SIGKILL));
    const FreshProfileOneUpload expected;
    EXPECT_EQ(waitForExit(10s), 128 + SIGKILL);
    EXPECT_EQ(readSetting(sandbox().folder(), UnsentProfiles::kNotSentKey, -1), 1);
    EXPECT_EQ(readSetting(sandbox().folder(), UnsentProfiles::kOwedKey, -1), 1);

    // The next start has a keyboard of its own, which has received nothing yet.
    std::string error;
    ASSERT_TRUE(sandbox().start(server().display(), &error)) << error;
    ASSERT_TRUE(sandbox().waitForKeyboard(10s, &error)) << error;
    const auto sent =
        waitForKeyboard(20s, [](const qxsim::SimSnapshot& s) { return s.state.lightLengthByte != 0; });
    ASSERT_TRUE(sent && sent->state.lightLengthByte != 0) << "the profile cut off was not sent at the start";
    EXPECT_EQ(sent->state.keyTable, expected.keys);
    EXPECT_EQ(sent->state.lightBlock, expected.light);
    EXPECT_TRUE(waitUntil(10s, [&] {
        return readSetting(sandbox().folder(), UnsentProfiles::kNotSentKey, -1) == 0;
    })) << "the mark stayed after the profile arrived";
    ASSERT_EQ(::kill(sandbox().process().pid(), SIGTERM), 0);
    EXPECT_EQ(waitForExit(10s), 0);
}

} // namespace
} // namespace qx::e2e
