// The user's edits of a profile, as the window and the command line make them: what each does to
// the record and the store file, and what it tells its caller to draw and send.
#include "core/profile/ProfileEditor.h"

#include "TempFolder.h"
#include "core/keyboard/ScanCodeMap.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qx {
namespace {

using test::TempFolder;

// One profile record. The store file holds records back to back, so profile n starts at n *
// kRecordSize.
constexpr std::size_t kRecordSize = sizeof(ProfileConfig);
// Redraw mask that every accepted light-row selection in the table reports.
constexpr unsigned kLightRowParts = kLightModeRow | kLightControls | kGameControls | kKeyMarks;

// A captured key function that plays the macro at path.
KeyFunctionResult macro(const std::string& path) {
    KeyFunctionResult result;
    result.mode = KeyFunctionMode::Macro;
    result.macroPath = path;
    return result;
}

// A captured two-key combination; assignKey turns it into key value 0x04E0.
KeyFunctionResult ctrlA() {
    KeyFunctionResult result;
    result.mode = KeyFunctionMode::Combination;
    result.keyCount = 2;
    result.virtualKeys = {kVkControl, 'A'};
    result.keyData = {keyWordOf(0x1D), keyWordOf(0x1E)};
    return result;
}

// Records an edit starts from.
void fresh(ProfileConfig&) {}

// A mode with both speed and colour: colour number 3 together with its stored colour.
void breathingCyan(ProfileConfig& r) {
    r.light.lampMode = 3;
    r.light.speed = 2;
    r.light.brightness = 3;
    r.light.colorIndex = 3;
    r.light.lightColor = 0xFFFF00;
}

// Speed and colour number 255 mark a mode that has neither; selecting row 8 writes these same
// values, and setSpeed and setColourPreset refuse on this record.
void noSpeedNoColour(ProfileConfig& r) {
    r.light.lampMode = 8;
    r.light.speed = 255;
    r.light.brightness = 2;
    r.light.colorIndex = 255;
}

// Game mode on, with preset 1, its own key and back colours, and every key given a non-zero
// colour.
void inGameMode(ProfileConfig& r) {
    breathingCyan(r);
    r.light.gameMode = 1;
    r.light.gamePreset = 1;
    r.light.gameKeyColor = 0x00FF00FF;
    r.light.gameBackColor = 0x00000080;
    r.keyColors.fill(0x777777);
}

// Key 9 holds a non-macro function. Slot 3 holds code 132 (129 + 3) that no key plays, so slot 0
// is the lowest free one.
void keyNineAndAStraySlot(ProfileConfig& r) {
    r.keys[9] = 0x0005;
    r.macroSlots[3] = {.code = 132, .path = {'/', 'z'}};
}

/// A slot no key plays, and a function past the keyboard's keys (a record written elsewhere).
void strayNothingElse(ProfileConfig& r) {
    r.macroSlots[3] = {.code = 132, .path = {'/', 'z'}};
    // Index 100 is inside keys but past the 98 keys that keyColors covers.
    r.keys[100] = 0x0004;
}

// given prepares the store's record, and edit runs one or more editor calls. accepted, redraw and
// upload are what the final ProfileEdit must say. A null expect means the record must stay exactly
// as given.
struct EditCase {
    const char* name;
    std::function<void(ProfileConfig&)> given;
    std::function<ProfileEdit(ProfileEditor&)> edit;
    bool accepted;
    unsigned redraw;
    bool upload;
    /// What the edit makes of the given record; the store file then holds exactly that.
    std::function<void(ProfileConfig&)> expect;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

/// Offset of the first byte where the records differ, -1 when they are the same.
long firstDifference(const ProfileConfig& a, const ProfileConfig& b) {
    const auto* x = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&b);
    // The whole record, padding included, is compared byte for byte. If the records first differ
    // at byte 12, the result is 12.
    const auto at = std::mismatch(x, x + kRecordSize, y).first;
    return at == x + kRecordSize ? -1 : at - x;
}

const EditCase kCases[] = {
    // Light mode rows.
    {"LightRowTakesTheRowsValues", fresh, [](ProfileEditor& e) { return e.selectLightRow(3); }, true,
     kLightRowParts, true,
     [](ProfileConfig& r) {
         // Row 3 brings its own speed, brightness and colour number, and the colour that goes with
         // that number.
         r.light.lampMode = 3;
         r.light.speed = 2;
         r.light.brightness = 2;
         r.light.colorIndex = 1;
         r.light.lightColor = 0x00FF00;
     }},
    {"LightRowWithoutSpeedOrColourKeepsTheColourPickedLast", breathingCyan,
     [](ProfileEditor& e) { return e.selectLightRow(8); }, true, kLightRowParts, true,
     [](ProfileConfig& r) {
         // Row 8 sets 255 in speed and colour number, but lightColor keeps the earlier colour, so
         // a later row with colour can reuse it.
         r.light.lampMode = 8;
         r.light.speed = 255;
         r.light.brightness = 2;
         r.light.colorIndex = 255;
     }},
    {"LightRowTurnsGameModeOffAndKeepsTheGameColours", inGameMode,
     [](ProfileEditor& e) { return e.selectLightRow(0); }, true, kLightRowParts, true,
     [](ProfileConfig& r) {
         // Leaving game mode this way keeps gamePreset, both game colours and every key colour.
         // The colour number becomes 255 while lightColor stays as it was.
         r.light.gameMode = 0;
         r.light.lampMode = 0;
         r.light.speed = 2;
         r.light.brightness = 2;
         r.light.colorIndex = 255;
     }},
    {"LightRowPastTheList", fresh, [](ProfileEditor& e) { return e.selectLightRow(kLightModeCount); }, false,
     kNoPart, false, nullptr},
    {"LightRowNegative", inGameMode, [](ProfileEditor& e) { return e.selectLightRow(-1); }, false, kNoPart,
     false, nullptr},

    // Brightness and speed, as the sliders give them.
    {"BrightnessAtTheLowestSliderPosition", breathingCyan,
     [](ProfileEditor& e) { return e.setBrightness(stepAtSliderPosition(0)); }, true, kLightControls, true,
     [](ProfileConfig& r) { r.light.brightness = 1; }},
    {"BrightnessAtTheHighestSliderPosition", fresh,
     [](ProfileEditor& e) { return e.setBrightness(stepAtSliderPosition(3)); }, true, kLightControls, true,
     [](ProfileConfig& r) { r.light.brightness = 4; }},
    {"BrightnessBelowTheSlider", breathingCyan,
     [](ProfileEditor& e) { return e.setBrightness(stepAtSliderPosition(-1)); }, false, kNoPart, false,
     nullptr},
    {"BrightnessAboveTheSlider", breathingCyan,
     [](ProfileEditor& e) { return e.setBrightness(stepAtSliderPosition(4)); }, false, kNoPart, false,
     nullptr},
    {"SpeedOfAModeWithSpeed", breathingCyan,
     [](ProfileEditor& e) { return e.setSpeed(stepAtSliderPosition(3)); }, true, kLightControls, true,
     [](ProfileConfig& r) { r.light.speed = 4; }},
    {"SpeedOfAModeWithoutSpeed", noSpeedNoColour, [](ProfileEditor& e) { return e.setSpeed(1); }, false,
     kNoPart, false, nullptr},
    {"SpeedAboveTheSteps", breathingCyan, [](ProfileEditor& e) { return e.setSpeed(5); }, false, kNoPart,
     false, nullptr},

    // Light colour: a colour number and its colour.
    {"ColourPresetSetsNumberAndColour", [](ProfileConfig& r) { r.light.lampMode = 7; },
     [](ProfileEditor& e) { return e.setColourPreset(2); }, true, kLightControls, true,
     [](ProfileConfig& r) {
         // A colour preset sets both the number and the stored colour. Preset 0 stores 0x0000FF
         // and preset 2 stores 0xFF0000.
         r.light.colorIndex = 2;
         r.light.lightColor = 0xFF0000;
     }},
    {"ColourPresetRedIsNumberZero", breathingCyan, [](ProfileEditor& e) { return e.setColourPreset(0); },
     true, kLightControls, true,
     [](ProfileConfig& r) {
         r.light.colorIndex = 0;
         r.light.lightColor = 0x0000FF;
     }},
    {"ColourPresetForAModeWithoutColour", noSpeedNoColour,
     [](ProfileEditor& e) { return e.setColourPreset(3); }, false, kNoPart, false, nullptr},
    {"ColourPresetBlackIsNoLightColour", breathingCyan,
     [](ProfileEditor& e) { return e.setColourPreset(kLightColourCount); }, false, kNoPart, false, nullptr},

    // Game mode and presets.
    {"GameModeOnWithoutColoursTakesThePresetTheListShows", [](ProfileConfig& r) { r.light.gamePreset = 1; },
     [](ProfileEditor& e) { return e.setGameMode(true); }, true, kGameControls | kKeyMarks | kGamePresetRow,
     false,
     [](ProfileConfig& r) {
         // Turning game mode on while every key colour is 0 fills the keys from the preset the
         // list shows (gamePreset 1) and redraws that row. Game-mode toggles are not sent to the
         // keyboard.
         r.light.gameMode = 1;
         fillGamePreset(1, r.keyColors);
     }},
    {"GameModeOnKeepsOwnColours", [](ProfileConfig& r) { r.keyColors[16] = 0x123456; },
     [](ProfileEditor& e) { return e.setGameMode(true); }, true, kGameControls | kKeyMarks, false,
     [](ProfileConfig& r) { r.light.gameMode = 1; }},
    {"GameModeOffKeepsTheColours", inGameMode, [](ProfileEditor& e) { return e.setGameMode(false); }, true,
     kGameControls | kKeyMarks, false, [](ProfileConfig& r) { r.light.gameMode = 0; }},
    {"GamePresetReplacesEveryGameColour", inGameMode, [](ProfileEditor& e) { return e.selectGamePreset(2); },
     true, kGamePresetRow | kKeyMarks, true,
     [](ProfileConfig& r) {
         // A preset overwrites every key colour and is sent at once.
         r.light.gamePreset = 2;
         fillGamePreset(2, r.keyColors);
     }},
    {"GamePresetPastTheList", inGameMode,
     [](ProfileEditor& e) { return e.selectGamePreset(kGamePresetCount); }, false, kNoPart, false, nullptr},

    // Game colours: key colour, one key, all keys.
    {"GameKeyColour", inGameMode, [](ProfileEditor& e) { return e.setGameKeyColour(0xABCDEF); }, true,
     kGameControls, false, [](ProfileConfig& r) { r.light.gameKeyColor = 0xABCDEF; }},
    {"GameKeyColourOutsideGameMode", breathingCyan,
     [](ProfileEditor& e) { return e.setGameKeyColour(0xABCDEF); }, false, kNoPart, false, nullptr},
    {"GameKeyColourWithTheTopByteSet", inGameMode,
     [](ProfileEditor& e) { return e.setGameKeyColour(0x01000000); }, false, kNoPart, false, nullptr},
    {"KeyClickPaintsTheGameKeyColour", inGameMode, [](ProfileEditor& e) { return e.paintKey(52); }, true,
     kKeyMarks, false, [](ProfileConfig& r) { r.keyColors[52] = 0x00FF00FF; }},
    {"KeyColourOfTheLastKey", inGameMode, [](ProfileEditor& e) { return e.setKeyColour(97, 0x000001); }, true,
     kKeyMarks, false, [](ProfileConfig& r) { r.keyColors[97] = 0x000001; }},
    {"KeyColourPastTheKeyboard", inGameMode, [](ProfileEditor& e) { return e.setKeyColour(98, 0x000001); },
     false, kNoPart, false, nullptr},
    {"KeyColourOutsideGameMode", fresh, [](ProfileEditor& e) { return e.paintKey(52); }, false, kNoPart,
     false, nullptr},
    {"AllKeysColourFillsEveryKeyAndIsKept", inGameMode,
     [](ProfileEditor& e) { return e.setAllKeysColour(0x203040); }, true, kGameControls | kKeyMarks, false,
     [](ProfileConfig& r) {
         // The all-keys colour is also kept as gameBackColor.
         r.light.gameBackColor = 0x203040;
         r.keyColors.fill(0x203040);
     }},
    {"AllKeysColourOutsideGameMode", breathingCyan,
     [](ProfileEditor& e) { return e.setAllKeysColour(0x203040); }, false, kNoPart, false, nullptr},

    // Key functions.
    {"AssignCombination", fresh, [](ProfileEditor& e) { return e.assignKey(5, ctrlA()); }, true, kKeyMarks,
     false, [](ProfileConfig& r) { r.keys[5] = 0x04E0; }},
    {"AssignMacroBindsTheLowestFreeSlot", keyNineAndAStraySlot,
     [](ProfileEditor& e) { return e.assignKey(7, macro("/m/a.qx")); }, true, kKeyMarks, false,
     [](ProfileConfig& r) {
         // Macro codes are 129 plus the slot number. Slot 0 is free, so key 7 gets 129, while the
         // stray slot 3 stays untouched.
         r.keys[7] = 129;
         r.macroSlots[0] = {.code = 129, .path = {'/', 'm', '/', 'a', '.', 'q', 'x'}};
     }},
    {"AssignThenDefaultFreesItsSlotOnly", keyNineAndAStraySlot,
     [](ProfileEditor& e) {
         // Two edits in one case; the undo test below treats them as two steps.
         e.assignKey(7, macro("/m/a.qx"));
         return e.releaseKey(7);
     },
     true, kKeyMarks, false, [](ProfileConfig&) {}},
    {"AssignThenDefaultOfTheLastKeyClearsEverySlot", strayNothingElse,
     [](ProfileEditor& e) {
         e.assignKey(7, macro("/m/a.qx"));
         return e.releaseKey(7);
     },
     true, kKeyMarks, false,
     [](ProfileConfig& r) {
         // Here releasing key 7 also clears the stray slot 3 and key 100, so keys and slots end up
         // all zero.
         r.macroSlots = {};
         r.keys = {};
     }},
    {"NothingCapturedKeepsTheKeysFunction", keyNineAndAStraySlot,
     [](ProfileEditor& e) { return e.assignKey(9, KeyFunctionResult{}); }, true, kKeyMarks, false,
     [](ProfileConfig&) {}},
    {"AssignPastTheRecord", fresh, [](ProfileEditor& e) { return e.assignKey(kProfileKeyCount, ctrlA()); },
     false, kNoPart, false, nullptr},
    {"ReleaseNegativeKey", keyNineAndAStraySlot, [](ProfileEditor& e) { return e.releaseKey(-1); }, false,
     kNoPart, false, nullptr},

    // A profile read from a file takes the place of the record, all but the reserved bytes.
    {"ReplacedProfileKeepsTheReservedBytes", [](ProfileConfig& r) { std::memset(&r, 0x5A, sizeof r); },
     [](ProfileEditor& e) {
         // The imported record sets its own reserved bytes to 0x11. The record being replaced has
         // 0x5A in every byte.
         ProfileConfig imported{};
         breathingCyan(imported);
         imported.keys[3] = 0x0004;
         imported.keyColors[5] = 0x0000FF;
         std::memset(imported.reserved.data(), 0x11, imported.reserved.size());
         return e.replaceProfile(imported);
     },
     true, kAllParts, true,
     [](ProfileConfig& r) {
         // The expected record is everything imported except reserved, which keeps the 0x5A bytes
         // the record had before.
         const auto reserved = r.reserved;
         r = {};
         breathingCyan(r);
         r.keys[3] = 0x0004;
         r.keyColors[5] = 0x0000FF;
         r.reserved = reserved;
     }},

    // Factory defaults: only speed 2 and brightness 2; padding and reserved bytes stay.
    {"DefaultsLeaveSpeedBrightnessAndTheReservedBytes",
     [](ProfileConfig& r) { std::memset(&r, 0x5A, sizeof r); },
     [](ProfileEditor& e) { return e.restoreDefaults(); }, true, kAllParts, false,
     [](ProfileConfig& r) {
         // Only the members are reset, so padding bytes stay 0x5A in the byte comparison. Defaults
         // are not sent as an edit.
         r.keys = {};
         r.macroSlots = {};
         r.light = {};
         r.light.speed = 2;
         r.light.brightness = 2;
         r.keyColors = {};
     }},
};

class ProfileEditorTest : public ::testing::Test {
protected:
    // Declaration order is construction order: the folder exists before the store takes its file
    // name, and the store exists before the editor that uses it.
    TempFolder folder;
    ProfileStore store{ProfileStore::fileIn(folder.path())};
    ProfileEditor editor{store};
};

// Runs each entry of kCases as its own test.
class EditTableTest : public ProfileEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTableTest, ChangesTheRecordWritesItOnceAndSaysWhatToDrawAndSend) {
    const EditCase& c = GetParam();
    // given writes straight into the store's current record, so the editor starts from it.
    ProfileConfig& record = store.current();
    c.given(record);
    ProfileConfig expected = record;
    if (c.expect) {
        c.expect(expected);
    }

    const ProfileEdit done = c.edit(editor);
    EXPECT_EQ(done.accepted, c.accepted);
    EXPECT_EQ(done.redraw, c.redraw);
    EXPECT_EQ(done.upload, c.upload);
    // The file is written exactly when the edit is accepted.
    EXPECT_EQ(done.written, c.accepted);
    EXPECT_EQ(firstDifference(record, expected), -1) << "the record in memory";
    if (!c.accepted) {
        EXPECT_FALSE(done.changed);
        // The temp folder starts empty, so a refused edit must not even create the file.
        EXPECT_FALSE(std::filesystem::exists(store.file())) << "a refused edit writes nothing";
        return;
    }
    const std::vector<std::uint8_t> bytes = test::readAll(store.file());
    // The file always holds every record, kFileSize bytes in all.
    ASSERT_EQ(bytes.size(), ProfileStore::kFileSize);
    ProfileConfig inFile;
    // Profile 1 sits at offset kRecordSize, one record in.
    std::memcpy(&inFile, bytes.data() + kRecordSize, kRecordSize);
    EXPECT_EQ(firstDifference(inFile, expected), -1) << "profile 1 in the file";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Bytes outside profile 1 must stay 0; an edit writes only the current profile's record.
        if (i < kRecordSize || i >= 2 * kRecordSize) {
            ASSERT_EQ(bytes[i], 0) << "offset " << i << " outside profile 1";
        }
    }
}

/// Profile 1 as the store file holds it.
ProfileConfig profileOneInFile(const ProfileStore& store) {
    const std::vector<std::uint8_t> bytes = test::readAll(store.file());
    ProfileConfig record{};
    // A file of any other size, for example an empty read, leaves a zeroed record.
    if (bytes.size() == ProfileStore::kFileSize) {
        std::memcpy(&record, bytes.data() + kRecordSize, kRecordSize);
    }
    return record;
}

TEST_P(EditTableTest, UndoWritesTheRecordBeforeTheEditAndRedoTheRecordAfterIt) {
    const EditCase& c = GetParam();
    c.given(store.current());
    const ProfileConfig given = store.current();
    const ProfileEdit done = c.edit(editor);
    // Refused edits and edits that changed no byte leave nothing to undo.
    if (!done.changed) {
        EXPECT_EQ(editor.history().toUndo(), nullptr) << "an edit that changed nothing is no step";
        return;
    }
    const ProfileConfig edited = store.current();
    // Sent at once when the edit was; a factory reset went out by the keyboard's reset command.
    const bool sent = c.upload || c.name == std::string("DefaultsLeaveSpeedBrightnessAndTheReservedBytes");

    // A case may make more than one edit: each is a step of its own.
    int steps = 0;
    // Undo runs until it is refused, counting the steps. Every undo writes and redraws everything,
    // and the first undo is sent exactly when the edit was.
    for (ProfileEdit undone = editor.undo(); undone.accepted; undone = editor.undo()) {
        ++steps;
        EXPECT_TRUE(undone.written);
        EXPECT_EQ(undone.redraw, kAllParts);
        if (steps == 1) {
            EXPECT_EQ(undone.upload, sent);
        }
    }
    EXPECT_GE(steps, 1);
    // After undoing every step, both the file and memory match the given record.
    EXPECT_EQ(firstDifference(profileOneInFile(store), given), -1) << "the file after the undo";
    EXPECT_EQ(firstDifference(store.current(), given), -1);

    // Redo repeats the same number of steps. The last redo's upload matches the undo's, and one
    // more redo is refused.
    for (int step = 0; step < steps; ++step) {
        const ProfileEdit redone = editor.redo();
        EXPECT_TRUE(redone.written);
        if (step == steps - 1) {
            EXPECT_EQ(redone.upload, sent);
        }
    }
    EXPECT_EQ(firstDifference(profileOneInFile(store), edited), -1) << "the file after the redo";
    EXPECT_FALSE(editor.redo().accepted);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

/// Five macros bound to keys 0..4, one slot each.
void fiveMacros(ProfileConfig& r) {
    // kMacroSlotCount slots filled, each with its own code 129 + slot and its own path.
    for (int slot = 0; slot < kMacroSlotCount; ++slot) {
        r.keys[static_cast<std::size_t>(slot)] = static_cast<KeyAssignment>(129 + slot);
        r.macroSlots[static_cast<std::size_t>(slot)] = {.code = 129 + slot,
                                                        .path = {'/', 'm', static_cast<char>('a' + slot)}};
    }
}

/// fiveMacros, with key 9 playing slot 1 as key 0 does.
void fiveMacrosOneShared(ProfileConfig& r) {
    fiveMacros(r);
    // Code 129 is now played by keys 0 and 9, so giving key 0 another macro cannot free slot 0.
    r.keys[9] = 129;
}

// Every refused edit says why, in the reason both front ends show, and changes nothing: neither
// the record nor the file (a sixth macro does not even free the slot of the key's own macro).
TEST_F(ProfileEditorTest, ARefusedEditSaysWhyAndChangesNothing) {
    struct Case {
        const char* name;
        void (*given)(ProfileConfig&);
        std::function<ProfileEdit(ProfileEditor&)> edit;
        EditRefusal why;
        const char* textKey;
    };
    const Case cases[] = {
        {"light row past the list", fresh, [](ProfileEditor& e) { return e.selectLightRow(19); },
         EditRefusal::OutOfRange, "qx_refused_range"},
        {"brightness 5", breathingCyan, [](ProfileEditor& e) { return e.setBrightness(5); },
         EditRefusal::OutOfRange, "qx_refused_range"},
        {"speed of a mode without", noSpeedNoColour, [](ProfileEditor& e) { return e.setSpeed(2); },
         EditRefusal::NoSpeed, "qx_refused_nospeed"},
        {"colour of a mode without", noSpeedNoColour, [](ProfileEditor& e) { return e.setColourPreset(1); },
         EditRefusal::NoColour, "qx_refused_nocolour"},
        {"colour number 7", breathingCyan, [](ProfileEditor& e) { return e.setColourPreset(7); },
         EditRefusal::OutOfRange, "qx_refused_range"},
        {"game preset 4", breathingCyan, [](ProfileEditor& e) { return e.selectGamePreset(4); },
         EditRefusal::OutOfRange, "qx_refused_range"},
        {"key colour outside game mode", breathingCyan,
         [](ProfileEditor& e) { return e.setKeyColour(3, 0xFF); }, EditRefusal::NotInGameMode,
         "qx_refused_notgame"},
        {"all keys outside game mode", breathingCyan,
         [](ProfileEditor& e) { return e.setAllKeysColour(0xFF); }, EditRefusal::NotInGameMode,
         "qx_refused_notgame"},
        {"key colour past the keyboard", inGameMode,
         [](ProfileEditor& e) { return e.setKeyColour(98, 0xFF); }, EditRefusal::OutOfRange,
         "qx_refused_range"},
        {"key past the record", fresh, [](ProfileEditor& e) { return e.assignKey(125, ctrlA()); },
         EditRefusal::OutOfRange, "qx_refused_range"},
        {"a macro path of 260 bytes", fresh,
         [](ProfileEditor& e) { return e.assignKey(7, macro("/" + std::string(259, 'm'))); },
         EditRefusal::MacroPathTooLong, "qx_macro_pathlong"},
        {"a sixth macro", fiveMacros, [](ProfileEditor& e) { return e.assignKey(7, macro("/m/f")); },
         EditRefusal::MacroSlotsFull, "qx_refused_slotsfull"},
        {"a sixth macro on a key whose slot another key plays too", fiveMacrosOneShared,
         [](ProfileEditor& e) { return e.assignKey(0, macro("/m/f")); }, EditRefusal::MacroSlotsFull,
         "qx_refused_slotsfull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written file holding its given record, so the byte
        // comparison after the edit covers the whole file.
        std::filesystem::remove(store.file());
        ProfileConfig given{};
        c.given(given);
        store.current() = given;
        ASSERT_TRUE(store.writeStore());
        const std::vector<std::uint8_t> before = test::readAll(store.file());
        const ProfileEdit done = c.edit(editor);
        EXPECT_FALSE(done.accepted);
        EXPECT_EQ(done.refusal, c.why);
        // textKey is the text key that both front ends look up to show the reason.
        EXPECT_STREQ(refusalTextKey(done.refusal), c.textKey);
        EXPECT_FALSE(done.written);
        EXPECT_EQ(test::readAll(store.file()), before);
    }
    // An edit that was not refused has no text key.
    EXPECT_EQ(refusalTextKey(EditRefusal::None), nullptr);
}

TEST_F(ProfileEditorTest, ChangedTellsWhetherTheBytesMovedAndTheEditIsWrittenAndSentEitherWay) {
    ProfileEdit first = editor.setBrightness(3);
    EXPECT_TRUE(first.changed);
    // The file is removed so that the second, identical edit must write it again.
    std::filesystem::remove(store.file());
    ProfileEdit again = editor.setBrightness(3);
    EXPECT_TRUE(again.accepted);
    // Setting the same brightness twice is accepted but changes no byte, and it is still written
    // and sent.
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.upload);
    EXPECT_TRUE(again.written);
    EXPECT_TRUE(std::filesystem::exists(store.file()));
}

TEST_F(ProfileEditorTest, SelectingAProfileWritesNothingAndEditsGoToIt) {
    const ProfileEdit shown = editor.selectProfile(3);
    EXPECT_TRUE(shown.accepted);
    EXPECT_FALSE(shown.changed);
    EXPECT_FALSE(shown.written);
    EXPECT_FALSE(shown.upload);
    EXPECT_EQ(shown.redraw, kAllParts);
    EXPECT_FALSE(std::filesystem::exists(store.file()));
    // Profiles 0, 4 and -1 are refused, and profile 3 stays selected.
    for (int profile : {0, 4, -1}) {
        EXPECT_FALSE(editor.selectProfile(profile).accepted) << profile;
        EXPECT_EQ(store.currentProfile(), 3) << profile;
    }

    ASSERT_TRUE(editor.setBrightness(1).written);
    const std::vector<std::uint8_t> bytes = test::readAll(store.file());
    ASSERT_EQ(bytes.size(), ProfileStore::kFileSize);
    // The edit lands in profile 3's record, at 3 * kRecordSize plus the field's offset, while
    // profile 1 keeps brightness 0.
    EXPECT_EQ(bytes[3 * kRecordSize + offsetof(ProfileConfig, light) + offsetof(LightSettings, brightness)],
              1);
    EXPECT_EQ(store.record(1).light.brightness, 0);
}

TEST_F(ProfileEditorTest, AnotherProgramsChangeOfTheProfileDropsItsHistoryAndRefusesTheUndo) {
    ASSERT_TRUE(editor.setBrightness(3).written);
    ASSERT_TRUE(editor.setBrightness(4).written);
    ASSERT_TRUE(editor.undo().written);
    // One undo leaves a step to redo, which the other program's change must also drop.
    ASSERT_NE(editor.history().toRedo(), nullptr);

    ProfileStore other{store.file()};
    // A second store on the same file stands in for another program and writes profile 1 through
    // change.
    ASSERT_EQ(other
                  .change([&] {
                      other.record(1).keys[7] = 0x0004;
                      return true;
                  })
                  .result,
              StoreChange::Written);
    const std::vector<std::uint8_t> theirs = test::readAll(store.file());

    // The undo is refused, both the undo and redo steps are dropped, and the current record is
    // reloaded with the other program's key 7.
    const ProfileEdit undone = editor.undo();
    EXPECT_FALSE(undone.accepted);
    EXPECT_EQ(undone.refusal, EditRefusal::ChangedElsewhere);
    EXPECT_STREQ(refusalTextKey(undone.refusal), "qx_refused_changedelsewhere");
    EXPECT_EQ(test::readAll(store.file()), theirs) << "the other program's change was overwritten";
    EXPECT_EQ(editor.history().toUndo(), nullptr);
    EXPECT_EQ(editor.history().toRedo(), nullptr);
    EXPECT_EQ(store.current().keys[7], 0x0004) << "the window is to show what the file holds";

    // Another profile's change leaves this one's history alone; the window's check finds it.
    ASSERT_TRUE(editor.setBrightness(1).written);
    ASSERT_EQ(other
                  .change([&] {
                      other.record(2).light.brightness = 4;
                      return true;
                  })
                  .result,
              StoreChange::Written);
    ASSERT_TRUE(store.reload());
    // profile 2's change does not touch profile 1, so no history is dropped and undo still works.
    EXPECT_FALSE(editor.dropStaleHistories());
    EXPECT_TRUE(editor.undo().written);
}

TEST_F(ProfileEditorTest, AStrokeIsOneStepAndANewEditEndsTheRedo) {
    store.current().light.gameMode = 1;
    store.current().light.gameKeyColor = 0x0000FF;
    // Key 17 appears twice, so the stroke changes four keys, and it is recorded as one KeyColours
    // step with count 4.
    const std::vector<int> stroke{16, 17, 18, 19, 17};
    ASSERT_TRUE(editor.paintKeys(stroke).written);
    ASSERT_NE(editor.history().toUndo(), nullptr);
    EXPECT_EQ(editor.history().toUndo()->kind, EditKind::KeyColours);
    EXPECT_EQ(editor.history().toUndo()->count, 4) << "four keys changed colour";
    // One key past the keyboard refuses the whole stroke.
    EXPECT_FALSE(editor.paintKeys({16, 98}).accepted) << "key 98 is past the keyboard";

    ASSERT_TRUE(editor.undo().written);
    for (const int key : stroke) {
        EXPECT_EQ(profileOneInFile(store).keyColors[static_cast<std::size_t>(key)], 0u) << key;
    }
    EXPECT_EQ(editor.history().toUndo(), nullptr);
    // A new edit after an undo clears the redo step.
    ASSERT_TRUE(editor.setBrightness(3).written);
    EXPECT_EQ(editor.history().toRedo(), nullptr);
    EXPECT_EQ(editor.history().toUndo()->kind, EditKind::Brightness);
}

TEST_F(ProfileEditorTest, EachProfileHasItsOwnHistoryOfAtMostTwoHundredSteps) {
    // Brightness alternates 1, 2, 1, and so on for 201 edits, so each edit changes a byte and
    // records a step.
    for (int i = 0; i < 201; ++i) {
        ASSERT_TRUE(editor.setBrightness(1 + i % 2).written) << i;
    }
    ASSERT_TRUE(editor.selectProfile(2).accepted);
    EXPECT_EQ(editor.history().toUndo(), nullptr);
    ASSERT_TRUE(editor.setSpeed(1).written);
    ASSERT_TRUE(editor.selectProfile(1).accepted);
    int undone = 0;
    while (editor.undo().written) {
        ++undone;
    }
    // The history keeps 200 steps, so the first of the 201 can no longer be undone.
    EXPECT_EQ(undone, 200);
    // The oldest step went: profile 1 is left as the first edit made it.
    EXPECT_EQ(profileOneInFile(store).light.brightness, 1);
    ASSERT_TRUE(editor.selectProfile(2).accepted);
    // Profile 2's history holds only its own speed edit.
    EXPECT_EQ(editor.history().toUndo()->kind, EditKind::Speed);
}

TEST(ProfileEditorScratch, AStoreWithoutAFileWorksOutEditsAndWritesNothing) {
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory moves into the empty temp folder, so any file a store without a path
    // writes relative to it would show up there. It is set back before the checks.
    std::filesystem::current_path(folder.path());
    ProfileStore scratch{std::filesystem::path()};
    ProfileEditor editor{scratch};
    const ProfileEdit done = editor.selectLightRow(3);
    std::filesystem::current_path(before);
    EXPECT_TRUE(done.accepted);
    EXPECT_FALSE(done.written);
    EXPECT_EQ(scratch.current().light.lampMode, 3);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "not even a temporary file";
}

TEST_F(ProfileEditorTest, AFailedWriteKeepsTheEditInMemoryAndSaysSo) {
    // A directory at the store file's path makes the write fail.
    std::filesystem::create_directory(store.file());
    const ProfileEdit done = editor.selectLightRow(3);
    EXPECT_TRUE(done.accepted);
    EXPECT_TRUE(done.changed);
    EXPECT_FALSE(done.written);
    EXPECT_TRUE(done.upload) << "what the keyboard is sent does not depend on the file";
    EXPECT_EQ(store.current().light.lampMode, 3);
    EXPECT_TRUE(std::filesystem::is_directory(store.file()));
}

} // namespace
} // namespace qx
