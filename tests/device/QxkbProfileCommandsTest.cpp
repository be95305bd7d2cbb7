// The qxkb commands that change a profile, run as main() runs them with the fake library beside
// them: the store bytes each command and option leaves (and that a refusal leaves none changed),
// the upload after a change, export and import, and every fault of a profile file.

#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FakeLibrary.h"
#include "FileLock.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/i18n/Language.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qx::ProfileConfig;
using qx::test::TempFolder;
using qxtest::CapturedOutput;
using qxtest::FakeLibrary;

// Set at namespace scope, so both variables are in place before the first test runs and stay for
// the whole test program; the key names the cases below use (letters, digits, Shift, Caps) are
// then read against a US layout with no variant, whatever the machine's own settings are.
const qx::test::ScopedEnv kUsLayout("XKB_DEFAULT_LAYOUT", "us");
const qx::test::ScopedEnv kNoVariant("XKB_DEFAULT_VARIANT", nullptr);

// The store file holds its records back to back and the record index is the profile number, so
// profile 3 starts at byte 3 * kRecordSize; byte offsets are decoded with this size throughout.
constexpr std::size_t kRecordSize = sizeof(ProfileConfig);

/// Every file below a folder with its bytes: what "nothing changed" is checked against.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const fs::path& folder) {
    // Keyed by full path, so comparing two snapshots catches a file added, removed or changed
    // anywhere below the folder.
    std::map<std::string, std::vector<std::uint8_t>> files;
    // A file is skipped when its parent folder is named "log" at any depth, and the lock is
    // skipped by name wherever it lies.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The log and the data folder's lock (made by the first command that changes or waits) are
        // no content of the user's.
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "log" &&
            entry.path().filename() != qx::kDataLockFileName) {
            // Every other regular file is read whole, so a change of a single byte makes two
            // snapshots differ.
            files[entry.path().string()] = qx::test::readAll(entry.path());
        }
    }
    return files;
}

/// Light mode `mode` with brightness 2, the speed, colour number and light colour given.
void lighting(ProfileConfig& r, int mode, int speed, int colour, std::uint32_t lightColour) {
    // Brightness is always 2 here; a case that expects another brightness sets it after calling
    // this.
    r.light.lampMode = mode;
    r.light.speed = speed;
    r.light.brightness = 2;
    r.light.colorIndex = colour;
    r.light.lightColor = lightColour;
}

class QxkbProfileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language folder is a process-wide setting, so it is saved here and put back in
        // TearDown; a test that changes it would otherwise leak into later tests.
        m_savedLanguageFolder = qx::languageFolder();
        qx::setLanguageFolder(fs::path(std::getenv("QX_TEST_SOURCE_DIR")) / "assets/Language");
        library = qx::macroLibraryIn(data.path());
        // Six macro files m/a.qx to m/f.qx with usages 4 to 9 ('a' gives 4, 'e' gives 8), so each
        // file's bytes differ; only five slots exist, which leaves f.qx for the "a sixth macro"
        // refusal.
        fs::create_directories(library / "m");
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            macroFile(std::string("m/") + name + ".qx", name[0] - 'a' + 4);
        }
    }
    void TearDown() override { qx::setLanguageFolder(m_savedLanguageFolder); }

    void macroFile(const std::string& name, std::uint8_t usage) {
        // Each macro is the key down, 25 ms, key up, repeated by count 2; for e.qx this is what
        // the export shows as "1 = E down" and "2 = 25 ms".
        ASSERT_TRUE(qx::writeMacroFile(
            qxtest::countMacro(2, {qxtest::keyDown(usage), qxtest::pause(25), qxtest::keyUp(usage)}),
            library / name));
    }
    std::string inLibrary(const std::string& name) const { return (library / name).string(); }

    /// The store the table starts from: profile 1 in breathing without game mode, profile 2 in
    /// game mode with preset 0, profile 3 with five macros on five keys; record 7 (never shown)
    /// and every reserved area hold bytes that must stay.
    void writeStartingStore() {
        // fileIn(data.path()) names the same file that run() hands to qxkb as its data folder, so
        // the commands change exactly this store.
        qx::ProfileStore store(qx::ProfileStore::fileIn(data.path()));
        // Each record's reserved area gets its own byte, 0x40 plus the index, so a reserved byte
        // copied from the wrong record shows up (profile 1's is 0x41).
        for (int record = 0; record < qx::ProfileStore::kRecordCount; ++record) {
            store.record(record).reserved.fill(static_cast<std::uint8_t>(0x40 + record));
        }
        // Record 7 is never shown; filling its light block with 0x77 makes any write to it break
        // the byte comparison.
        std::memset(&store.record(7).light, 0x77, sizeof(qx::LightSettings));
        ProfileConfig& one = store.record(1);
        // Profile 1: mode 3, speed 2, colour 1, green, and key 0 set to 0x0029; the upload test
        // checks for that 0x29 as proof the profile's own keys were sent.
        lighting(one, 3, 2, 1, 0x00FF00);
        one.keys[0] = 0x0029;
        ProfileConfig& two = store.record(2);
        // Profile 2 is the game-mode record with colour index 255 and key 0 coloured; the
        // key-colour cases use it because they are refused without game mode.
        lighting(two, 0, 2, 255, 0);
        two.light.gameMode = 1;
        two.keyColors[0] = 0x0000FF;
        ProfileConfig& three = store.record(3);
        // Slot n holds m/<a+n>.qx and key 34+n is assigned code 129+n (0x81 for slot 0), the same
        // code an assign to Caps with slot 0 is expected to produce.
        for (int slot = 0; slot < qx::kMacroSlotCount; ++slot) {
            qxtest::bindSlotPath(three, slot,
                                 inLibrary(std::string("m/") + static_cast<char>('a' + slot) + ".qx"));
            three.keys[static_cast<std::size_t>(34 + slot)] =
                static_cast<qx::KeyAssignment>(129 + slot); // Q W E R T
        }
        // Each case of the table calls this again, so every case starts from these exact bytes,
        // not from what the case before it left.
        ASSERT_TRUE(store.writeStore());
    }

    std::vector<std::uint8_t> storeBytes() const {
        return qx::test::readAll(qx::ProfileStore::fileIn(data.path()));
    }

    /// Runs `qxkb ARGS...` as main() does; its output in out and err.
    int run(std::vector<const char*> args, std::FILE* errors = nullptr) {
        // Put in the program name as argv[0], as main() receives it.
        args.insert(args.begin(), "qxkb");
        errors = errors != nullptr ? errors : err.file();
        qxkb::CommandLine line;
        std::string error;
        // The parse runs first, as in main(); a parse failure prints "qxkb: " and the error and
        // ends with kExitUsage without the command ever running.
        if (!qxkb::parseCommandLine(static_cast<int>(args.size()), args.data(), line, error)) {
            std::fprintf(errors, "qxkb: %s\n", error.c_str());
            return qxkb::kExitUsage;
        }
        // The fake library's folder is given in place of the real one, so any load or upload is
        // recorded in fake.state() instead of reaching a keyboard.
        return qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, out.file(), errors);
    }

    // Records every call the commands make into the library; the tests read it to prove that
    // nothing was sent.
    FakeLibrary fake{QX_FAKE_TACTLINK_DIR};
    TempFolder data{"qxkbprofile"};
    fs::path library;
    // Standard output and standard error of run(); each case that needs its own error text passes
    // a fresh CapturedOutput instead.
    CapturedOutput out;
    CapturedOutput err;

private:
    fs::path m_savedLanguageFolder;
};

// One row of the store table: the command, the exit status it must give, and the bytes the store
// must hold afterwards.
struct CommandCase {
    const char* name;
    std::vector<const char*> args;
    int status;
    // Also the record compared for a refusal, though any change anywhere in the file fails the
    // check.
    int profile;                                ///< the record the command changes
    std::function<void(ProfileConfig&)> change; ///< on the record as it was; nullptr: nothing changes
    // An empty message always matches, because find("") returns 0.
    const char* message;                        ///< part of standard error for a refusal
};

// Profile 1's starting light (colour 1, green) with the row as mode and game mode cleared, so a
// light command's expected record is built from it.
void green(ProfileConfig& r, int row, int speed) {
    lighting(r, row, speed, 1, 0x00FF00);
    r.light.gameMode = 0;
}

// Colours are given as RRGGBB text and stored with the bytes reversed: cyan is 0xFFFF00, "00ff80"
// is 0x80FF00 and "#102030" is 0x302010.
TEST_F(QxkbProfileCommandsTest, EachCommandAndOptionLeavesTheseStoreBytes) {
    const std::string a = inLibrary("m/a.qx");
    const std::string fullPath = "macro:" + a;
    // Cases without -p change profile 1. A plain key is stored in the low byte (A is 0x0004),
    // while in a combination the key moves to the high byte (Ctrl+Shift+A is 0x04D4, ctrl+c is
    // 0x06E0). Keys are numbered 0 to 97, so "98" is no key, while "5" is read as the label of key
    // 20.
    const CommandCase cases[] = {
        {"light by name", {"light", "Breathing"}, 0, 1, [](ProfileConfig& r) { green(r, 3, 2); }, ""},
        {"light with every option",
         {"light", "3", "--speed", "4", "--brightness=1", "--colour", "cyan"},
         0,
         1,
         [](ProfileConfig& r) {
             // Cyan sets both the colour number 3 and the colour value; brightness 1 comes from
             // --brightness=1.
             green(r, 3, 4);
             r.light.brightness = 1;
             r.light.colorIndex = 3;
             r.light.lightColor = 0xFFFF00;
         },
         ""},
        {"light ends game mode",
         {"light", "snake", "-p", "2"},
         0,
         2,
         [](ProfileConfig& r) {
             // Snake is mode 11; profile 2's colour index 255 and light colour stay as they were,
             // and only game mode is cleared.
             lighting(r, 11, 2, 255, r.light.lightColor);
             r.light.gameMode = 0;
         },
         ""},
        {"speed of a mode without",
         {"light", "rainbow-static", "--speed", "2"},
         9,
         1,
         nullptr,
         "has no speed"},
        {"colour of a mode without", {"light", "8", "--colour", "red"}, 9, 1, nullptr, "takes no colour"},
        {"unknown mode", {"light", "disco"}, 2, 1, nullptr, "no light mode is called 'disco'"},
        {"mode past the list", {"light", "19"}, 2, 1, nullptr, "no light mode is called '19'"},
        {"speed out of range",
         {"light", "3", "--speed", "5"},
         2,
         1,
         nullptr,
         "--speed takes a step from 1 to 4"},
        {"unknown colour",
         {"light", "3", "--colour", "teal"},
         2,
         1,
         nullptr,
         "no colour preset is called 'teal'"},
        {"game on gives the shown preset",
         {"game", "on"},
         0,
         1,
         [](ProfileConfig& r) {
             // Only game mode and these key colours change; key 0's blue is written over profile
             // 1's record, and the other key colours keep their starting bytes.
             r.light.gameMode = 1;
             r.keyColors[0] = 0x0000FF;
             for (int key : {35, 52, 53, 54}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0x00FF00;
             }
             for (int key : {81, 93, 94, 95}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0xFF0000;
             }
         },
         ""},
        {"game on with a preset",
         {"game", "on", "--preset", "real-time-strategy", "--profile", "2"},
         0,
         2,
         [](ProfileConfig& r) {
             r.light.gamePreset = 2;
             // A named preset starts from no key colours at all, so profile 2's blue key 0 is
             // cleared before the preset's keys are coloured.
             r.keyColors = {};
             for (int key : {16, 17, 18, 19, 20}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0xFFFF00;
             }
             for (int key : {34, 35, 36, 37, 39}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0xFF00FF;
             }
             for (int key : {53, 54, 55, 56}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0x00FFFF;
             }
             for (int key : {68, 70, 72, 73, 74, 76}) {
                 r.keyColors[static_cast<std::size_t>(key)] = 0x0000FF;
             }
             r.keyColors[86] = 0x00FF00;
             r.keyColors[88] = 0x00FF00;
         },
         ""},
        {"game off", {"game", "off", "-p", "2"}, 0, 2, [](ProfileConfig& r) { r.light.gameMode = 0; }, ""},
        {"game maybe", {"game", "maybe"}, 2, 1, nullptr, "'on' or 'off'"},
        {"unknown preset", {"game", "on", "--preset", "9"}, 2, 1, nullptr, "no game preset is called '9'"},
        {"key colour",
         {"key-colour", "W", "00ff80", "-p", "2"},
         0,
         2,
         [](ProfileConfig& r) { r.keyColors[35] = 0x80FF00; },
         ""},
        {"every key's colour",
         {"key-colour", "all", "#102030", "-p", "2"},
         0,
         2,
         [](ProfileConfig& r) {
             // "all" also sets the game back colour, not only every key.
             r.keyColors.fill(0x302010);
             r.light.gameBackColor = 0x302010;
         },
         ""},
        {"key colour without game mode",
         {"key-colour", "W", "00ff80"},
         9,
         1,
         nullptr,
         "key colour in profile 1: Key colours are set in game mode only"},
        {"a label two keys share",
         {"key-colour", "Shift", "00ff80", "-p", "2"},
         2,
         2,
         nullptr,
         "keys 68 and 80"},
        {"not a colour", {"key-colour", "W", "green", "-p", "2"}, 2, 2, nullptr, "'green' is not a colour"},
        {"combination of three",
         {"assign", "F5", "Ctrl+Shift+A"},
         0,
         1,
         [](ProfileConfig& r) { r.keys[5] = 0x04D4; },
         ""},
        {"combination of two",
         {"assign", "a", "ctrl+c"},
         0,
         1,
         [](ProfileConfig& r) { r.keys[52] = 0x06E0; },
         ""},
        {"key number", {"assign", "97", "Num 7"}, 0, 1, [](ProfileConfig& r) { r.keys[97] = 0x005F; }, ""},
        {"keyN is a number", {"assign", "key5", "A"}, 0, 1, [](ProfileConfig& r) { r.keys[5] = 0x0004; }, ""},
        {"a digit is a label", {"assign", "5", "A"}, 0, 1, [](ProfileConfig& r) { r.keys[20] = 0x0004; }, ""},
        {"media",
         {"assign", "Esc", "media:volume-up"},
         0,
         1,
         [](ProfileConfig& r) { r.keys[0] = 0x00F6; },
         ""},
        {"macro",
         {"assign", "Caps", "macro:m/a.qx"},
         0,
         1,
         [&](ProfileConfig& r) {
             // Caps is key 51 and takes code 0x81, the first free slot (slot 0), whose path is
             // stored as the full path in the library.
             r.keys[51] = 0x0081;
             qxtest::bindSlotPath(r, 0, a);
         },
         ""},
        {"macro by its full path",
         {"assign", "Caps", fullPath.c_str()},
         0,
         1,
         [&](ProfileConfig& r) {
             // A full path into the library gives the same record bytes as the relative name.
             r.keys[51] = 0x0081;
             qxtest::bindSlotPath(r, 0, a);
         },
         ""},
        {"default frees the slot",
         {"assign", "Q", "default", "-p", "3"},
         0,
         3,
         [](ProfileConfig& r) {
             // Assigning "default" clears both the key and the slot the key had used, so the slot
             // is free again.
             r.keys[34] = 0;
             r.macroSlots[0] = {};
         },
         ""},
        {"a sixth macro",
         {"assign", "Y", "macro:m/f.qx", "-p", "3"},
         9,
         3,
         nullptr,
         "All five macro slots are in use"},
        {"a macro outside the library",
         {"assign", "Y", "macro:/etc/passwd"},
         9,
         1,
         nullptr,
         "not a macro in the library"},
        {"a missing macro", {"assign", "Y", "macro:m/none.qx"}, 9, 1, nullptr, "not a macro in the library"},
        {"unknown key name", {"assign", "Banana", "A"}, 2, 1, nullptr, "no key is called 'Banana'"},
        {"key number past the keyboard", {"assign", "98", "A"}, 2, 1, nullptr, "no key is called '98'"},
        {"unknown function", {"assign", "A", "Hyper+A"}, 2, 1, nullptr, "does not start with a key name"},
        {"profile 4", {"light", "3", "-p", "4"}, 2, 1, nullptr, "bad profile number '4'"},
    };
    // Cases run in order on one fixture, and each one rewrites the starting store first.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeStartingStore();
        // For a refusal, this copy left as it is becomes the expected content: no byte may move.
        std::vector<std::uint8_t> expected = storeBytes();
        if (c.change) {
            ProfileConfig record;
            // Only the changed record is rebuilt in the expected bytes; every other record, record
            // 7 among them, must stay as written.
            std::memcpy(&record, expected.data() + c.profile * kRecordSize, kRecordSize);
            c.change(record);
            std::memcpy(expected.data() + c.profile * kRecordSize, &record, kRecordSize);
        }
        std::vector<const char*> args = c.args;
        // Only successful cases get --no-apply; refusals run without it, so the empty call list at
        // the end shows that a refusal sends nothing even when sending was allowed.
        if (c.status == qxkb::kExitOk) {
            args.push_back("--no-apply");
        }
        CapturedOutput caseErr;
        // A fresh error capture per case, so the message check cannot match text left by an
        // earlier case.
        const int status = run(args, caseErr.file());
        EXPECT_EQ(status, c.status) << caseErr.text();
        EXPECT_NE(caseErr.text().find(c.message), std::string::npos) << caseErr.text();
        const std::vector<std::uint8_t> bytes = storeBytes();
        ASSERT_EQ(bytes.size(), expected.size());
        // Compared byte by byte so a failure names its place: offset 700 with a record size of 600
        // would read as record 1, byte 100.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], expected[i])
                << "offset " << i << " (record " << i / kRecordSize << ", byte " << i % kRecordSize << ")";
        }
        EXPECT_TRUE(fake.state().calls.empty()) << "--no-apply and refusals send nothing";
    }
}

TEST_F(QxkbProfileCommandsTest, AChangeIsSentUnlessAskedNotToAndADryRunChangesNothing) {
    writeStartingStore();
    // Without --no-apply the change goes to the keyboard after it is written, so standard output
    // reports both steps.
    EXPECT_EQ(run({"light", "snake"}), qxkb::kExitOk) << err.text();
    EXPECT_NE(out.text().find("light: profile 1 written to "), std::string::npos);
    EXPECT_NE(out.text().find("apply: profile 1 written to the keyboard"), std::string::npos);
    ASSERT_EQ(fake.state().keySets.size(), 1u);
    // One key set was sent, and its first entry is profile 1's own key 0 (0x29) from the starting
    // store.
    EXPECT_EQ(fake.state().keySets[0][0], 0x29) << "the profile's own keys";
    ASSERT_EQ(fake.state().macroLists.size(), 1u);
    // The last block of the macro list is the light block, and its first byte is the new mode, 11
    // for snake.
    EXPECT_EQ(fake.state().macroLists[0].back()[0], 11) << "the light block carries the new mode";

    // Cleared so that the dry run's check below counts only its own calls.
    fake.state().clear();
    const std::vector<std::uint8_t> before = storeBytes();
    // A separate output capture, so the line count covers the dry run's printout only.
    CapturedOutput dryOut;
    qxkb::CommandLine line;
    const char* args[] = {"qxkb", "light", "breathing", "--dry-run"};
    std::string error;
    ASSERT_TRUE(qxkb::parseCommandLine(4, args, line, error)) << error;
    EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, dryOut.file(), err.file()),
              qxkb::kExitOk);
    // The store is unchanged, so a dry run prints the reports it would send without writing
    // anything.
    EXPECT_EQ(storeBytes(), before);
    EXPECT_TRUE(fake.state().calls.empty()) << "a dry run does not even load the library";
    const std::string lines = dryOut.text();
    // Four lines, each ending in a newline: the key table first, then the macro slots and the
    // light block.
    ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4) << lines;
    // The key table first, then the macro slots and the light block: breathing, green.
    EXPECT_EQ(lines.substr(0, 6), "4102fd");
    EXPECT_NE(lines.find("\n41857e"), std::string::npos) << lines;
    // Only lower-case hex digits and newlines appear in the printout.
    EXPECT_EQ(lines.find_first_not_of("0123456789abcdef\n"), std::string::npos);
}

TEST_F(QxkbProfileCommandsTest, ExportThenImportIntoAnotherProfileGivesTheSameRecordAndMacros) {
    writeStartingStore();
    // Profile 3 gets game mode, a combination, a media key and a key colour on top of its five
    // macros, so the export carries every kind of entry.
    ASSERT_EQ(run({"game", "on", "--preset", "moba", "-p", "3", "--no-apply"}), qxkb::kExitOk) << err.text();
    ASSERT_EQ(run({"assign", "F5", "Ctrl+Alt+Delete", "-p", "3", "--no-apply"}), qxkb::kExitOk) << err.text();
    ASSERT_EQ(run({"assign", "Esc", "media:mute", "-p", "3", "--no-apply"}), qxkb::kExitOk) << err.text();
    ASSERT_EQ(run({"key-colour", "Space", "abcdef", "-p", "3", "--no-apply"}), qxkb::kExitOk) << err.text();
    // The export's file stem, "team", is the folder that the import later puts its macro copies
    // under.
    const fs::path file = data.path() / "shared" / "team.ini";
    fs::create_directories(file.parent_path());
    ASSERT_EQ(run({"export", "-p", "3", file.c_str()}), qxkb::kExitOk) << err.text();
    // As on another machine: m/b.qx holds another macro there and m/c.qx is missing. The others are
    // the very files the profile names.
    std::map<std::string, std::vector<std::uint8_t>> exported;
    // Kept for comparison after the library is changed below, as on another machine.
    for (const char* name : {"m/a.qx", "m/b.qx", "m/c.qx", "m/d.qx", "m/e.qx"}) {
        exported[name] = qx::test::readAll(library / name);
    }
    // m/b.qx now holds a different macro (usage 30), and m/c.qx is gone; the import must copy both
    // and leave m/b.qx alone.
    macroFile("m/b.qx", 30);
    const std::vector<std::uint8_t> otherB = qx::test::readAll(library / "m/b.qx");
    fs::remove(library / "m/c.qx");
    ASSERT_EQ(run({"import", file.c_str(), "--profile", "1", "--no-apply"}), qxkb::kExitOk) << err.text();

    const std::vector<std::uint8_t> bytes = storeBytes();
    ProfileConfig source;
    ProfileConfig imported;
    std::memcpy(&source, bytes.data() + 3 * kRecordSize, kRecordSize);
    std::memcpy(&imported, bytes.data() + 1 * kRecordSize, kRecordSize);
    for (int slot = 0; slot < qx::kMacroSlotCount; ++slot) {
        const qx::MacroSlot& from = source.macroSlots[static_cast<std::size_t>(slot)];
        const qx::MacroSlot& to = imported.macroSlots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(to.code, from.code);
        const std::string name = std::string("m/") + static_cast<char>('a' + slot) + ".qx";
        const bool copied = name == "m/b.qx" || name == "m/c.qx";
        // a, d and e match the library's files and are used where they are; b and c end up in
        // team/m/b.qx and team/m/c.qx.
        EXPECT_EQ(to.pathView(), inLibrary(copied ? "team/" + name : name))
            << "a macro the library holds at its name is used from there; a copy lives under the file's name";
        // Whichever path a slot names, the file there holds the exported macro's bytes.
        EXPECT_EQ(qx::test::readAll(std::string(to.pathView())), exported[name]) << name;
    }
    EXPECT_EQ(qx::test::readAll(library / "m/b.qx"), otherB) << "the library's own macro stays";
    // The slots are cleared before comparing because their paths differ by design; everything else
    // of the record must match.
    source.macroSlots = {};
    imported.macroSlots = {};
    EXPECT_EQ(std::memcmp(&source.keys, &imported.keys, sizeof source.keys), 0);
    EXPECT_EQ(std::memcmp(&source.light, &imported.light, sizeof source.light), 0);
    EXPECT_EQ(source.keyColors, imported.keyColors);
    // The import writes the profile's settings but not the reserved area, which keeps profile 1's
    // own 0x41.
    EXPECT_EQ(imported.reserved[0], 0x41) << "profile 1 keeps its own reserved bytes";
    const std::string text = qx::test::readText(file);
    for (const char* line :
         {"mode = on", "preset = moba", "F5 = Ctrl+Alt+Delete", "Esc = media:mute", "Q = macro:m/a.qx",
          "Space = #ABCDEF", "[macro m/e.qx]", "1 = E down", "2 = 25 ms"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }

    // Importing the same file again finds the same macros there and changes no file of the library.
    const auto libraryBefore = snapshot(library);
    // The team/ copies now exist with matching bytes, so a second import reuses them and adds no
    // file.
    ASSERT_EQ(run({"import", file.c_str(), "--profile", "2", "--no-apply"}), qxkb::kExitOk) << err.text();
    EXPECT_EQ(snapshot(library), libraryBefore);
}

TEST_F(QxkbProfileCommandsTest, ExportImportExportGivesTheSameFileRoundAfterRound) {
    writeStartingStore();
    const fs::path file = data.path() / "team.ini";
    // Profile 3 from the starting store: five macros, all in the library.
    ASSERT_EQ(run({"export", "-p", "3", file.c_str()}), qxkb::kExitOk) << err.text();
    const std::string first = qx::test::readText(file);
    ASSERT_NE(first.find("[macro m/a.qx]"), std::string::npos) << first;
    const auto libraryBefore = snapshot(library);
    // Each round once nested the macros a folder deeper, until their paths were too long.
    for (int round = 1; round <= 14; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(run({"import", file.c_str(), "-p", "1", "--no-apply"}), qxkb::kExitOk) << err.text();
        ASSERT_EQ(run({"export", "-p", "1", file.c_str()}), qxkb::kExitOk) << err.text();
        ASSERT_EQ(qx::test::readText(file), first);
    }
    // Every macro matched its library file every round, so nothing was copied.
    EXPECT_EQ(snapshot(library), libraryBefore) << "no macro was copied";
}

TEST_F(QxkbProfileCommandsTest, AFaultyProfileFileIsRefusedWithItsLineAndNothingChanges) {
    writeStartingStore();
    const fs::path folder = data.path() / "incoming";
    fs::create_directories(folder);
    // A well-formed file whose one macro, x.qx, sits in slot 1; the last two cases add a clash
    // with the library to it.
    const std::string good =
        "[lighting]\nmode = breathing\n[keys]\nEsc = macro:x.qx\n[macro x.qx]\nslot = 1\n1 = A down\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        int status;
        const char* message;
    };
    // Builds a case's maker that writes the exact bytes given, invalid UTF-8 among them.
    const auto text = [](std::string content) {
        return [content](const fs::path& file) {
            qx::test::writeAll(file, std::vector<std::uint8_t>(content.begin(), content.end()));
        };
    };
    // Status 4 is a fault in the file itself and carries the line number after a colon; status 9
    // is a clash with the macro library.
    const Case cases[] = {
        {"unknown section", text("[lighting]\nmode = 3\n[sound]\n"), 4, ":3: unknown section [sound]"},
        {"unknown name", text("[game]\nmode = on\nturbo = 1\n"), 4, ":3: unknown name 'turbo'"},
        {"value out of range", text("[lighting]\nbrightness = 5\n"), 4, ":2: '5' is out of range"},
        {"repeated name", text("[keys]\nA = B\nB = A\nA = C\n"), 4, ":4: 'A' is given a second time"},
        {"macro leaving the library", text("[macro ../../../x]\nslot = 1\n1 = 5 ms\n"), 4,
         ":1: the macro name '../../../x' leaves the macro library"},
        {"invalid UTF-8", text("[lighting]\nmode = \xff\xfe\n"), 4, ":2: the line is not valid UTF-8"},
        {"an empty file", text(""), 4, "the file has no [section]"},
        {"count 0 with repeat = count",
         text("[macro x.qx]\nslot = 1\nrepeat = count\ncount = 0\n1 = A down\n"), 4,
         ":4: with repeat = count, count is 1 to 65535"},
        {"no colour for a mode with one",
         text("[lighting]\nmode = static-colour\ncolour = none\nlight-colour = #FF0000\n"), 4,
         ":3: light mode static-colour has a colour"},
        {"20 MB",
         [](const fs::path& file) {
             { std::ofstream(file) << "[lighting]\n"; }
             // 20u << 20 is 20971520 bytes, padded with zero bytes, well past the 1024 KiB limit.
             fs::resize_file(file, 20u << 20);
         },
         4, "larger than 1024 KiB"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, 4, "a FIFO"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, 4, "a folder"},
        {"another macro already there",
         [&](const fs::path& file) {
             text(good)(file);
             fs::create_directories(library / file.stem());
             macroFile(file.stem().string() + "/x.qx", 9);
         },
         9, ":5: "},
        {"a link out of the library",
         [&](const fs::path& file) {
             text(good)(file);
             // The stem's folder in the library is a link to the incoming folder, so a copy made
             // through it would land outside the library.
             fs::create_directory_symlink(folder, library / file.stem());
         },
         9, "is not inside the macro library"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so folders named after one case's stem do not collide
        // with the next.
        const fs::path file = folder / ("p" + std::to_string(n++) + ".ini");
        c.make(file);
        // Taken after the case's own setup, so the macro or link it placed is part of what must
        // stay.
        const auto before = snapshot(data.path());
        CapturedOutput caseErr;
        // Run without --no-apply, so the empty call list at the end shows a refused import sends
        // nothing.
        EXPECT_EQ(run({"import", file.c_str(), "-p", "2"}, caseErr.file()), c.status) << caseErr.text();
        EXPECT_NE(caseErr.text().find(c.message), std::string::npos) << caseErr.text();
        EXPECT_NE(caseErr.text().find("nothing was changed"), std::string::npos) << caseErr.text();
        EXPECT_EQ(snapshot(data.path()), before) << "neither the store nor the library";
        EXPECT_TRUE(fake.state().calls.empty());
    }
}

// qxkb speaks English, but prints the window's names of a list in another language when asked.
TEST_F(QxkbProfileCommandsTest, ListPrintsTheWindowsNamesInTheLanguageAskedFor) {
    struct Case {
        std::vector<const char*> args;
        int status;
        const char* first; ///< the first line printed, or part of standard error on a refusal
        const char* last;  ///< the last line printed
        std::size_t lines;
    };
    // There are 19 light modes, numbered from 0 (profile 2 uses mode 0), which is why "light 19"
    // is refused above.
    const Case cases[] = {
        {{"list", "modes", "--language", "de"}, qxkb::kExitOk, "Regenbogenwelle", "Neonfluss", 19},
        {{"list", "media", "--language=ja"}, qxkb::kExitOk, "メディアプレーヤー", "マイコンピューター", 12},
        {{"list", "presets", "--language", "zh-TW"}, qxkb::kExitOk, "射擊遊戲 (WASD)", "角色扮演", 4},
        {{"list", "presets", "--language", "en"}, qxkb::kExitOk, "Shooter (WASD)", "Role-playing", 4},
        {{"list", "modes"}, qxkb::kExitOk, "rainbow-wave", "neon-flow", 19},
        {{"list", "keys", "--language", "de"},
         qxkb::kExitUsage,
         "--language is for the lists modes, presets",
         "",
         0},
        {{"list", "modes", "--language", "xx"},
         qxkb::kExitUsage,
         "no language 'xx': de, en, es, fr, ja, ko",
         "",
         0},
        {{"list", "modes", "--language"}, qxkb::kExitUsage, "--language needs a language code", "", 0},
        {{"show", "--language", "de"}, qxkb::kExitUsage, "--language", "", 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* arg : c.args) {
            shown += std::string(arg) + " ";
        }
        SCOPED_TRACE(shown);
        CapturedOutput caseOut;
        CapturedOutput caseErr;
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "qxkb");
        qxkb::CommandLine line;
        std::string error;
        // A parse failure never reaches runCommand and keeps this usage status.
        int status = qxkb::kExitUsage;
        if (qxkb::parseCommandLine(static_cast<int>(args.size()), args.data(), line, error)) {
            status =
                qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, caseOut.file(), caseErr.file());
        }
        EXPECT_EQ(status, c.status) << caseErr.text();
        if (c.status != qxkb::kExitOk) {
            // A refusal's text may come from the parser's error or from standard error, so the two
            // are searched together.
            EXPECT_NE((error + caseErr.text()).find(c.first), std::string::npos) << error << caseErr.text();
            continue;
        }
        const std::string text = caseOut.text();
        std::vector<std::string> printed;
        // Only lines that end in a newline are kept; text after the last newline is dropped.
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            printed.push_back(text.substr(start, end - start));
        }
        // The count, the first line and the last line together check the whole list without
        // spelling out every name.
        ASSERT_EQ(printed.size(), c.lines) << text;
        EXPECT_EQ(printed.front(), c.first);
        EXPECT_EQ(printed.back(), c.last);
    }
}

} // namespace
