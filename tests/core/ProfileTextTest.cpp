// The profile text file: every field a profile holds goes out and comes back the same, names of
// keys and functions turn into the values the key-function dialog stores, and every fault of a
// file is named with its line.

#include "core/profilefile/ProfileText.h"

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/profile/ProfileNames.h"
#include "core/profilefile/ProfileTransfer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qx {
namespace {

using test::TempFolder;

// Combination names in a fixed layout whatever the machine's (names are made once per process).
const test::ScopedEnv kUsLayout("XKB_DEFAULT_LAYOUT", "us");

// Fixture that points the language lookup at the Language assets of the test tree for each test.
// It also holds two helpers that build macros and key events inline.
class ProfileTextTest : public ::testing::Test {
protected:
    // The folder in use is saved before it is replaced so TearDown can restore it.
    // QX_TEST_SOURCE_DIR must be set for the path to be built.
    void SetUp() override {
        m_savedFolder = languageFolder();
        setLanguageFolder(std::filesystem::path(std::getenv("QX_TEST_SOURCE_DIR")) / "assets/Language");
    }
    // Restores the saved folder so later tests in the same process see the folder they had before.
    void TearDown() override { setLanguageFolder(m_savedFolder); }

    // By default the macro loops Count-wise three times. UntilReleased callers pass 0 as the
    // count.
    static Macro macroOf(std::initializer_list<MacroEvent> events, MacroLoopMode mode = MacroLoopMode::Count,
                         std::uint16_t count = 3) {
        Macro macro;
        macro.loopMode = mode;
        macro.loopCount = count;
        macro.events = events;
        return macro;
    }
    // Starts from what delayEvent returns, so the delay bytes are as delayEvent fills them. A
    // press ORs 0x80 into pressedAndDelayHigh, while a release leaves that byte as delayEvent
    // wrote it.
    static MacroEvent key(std::uint8_t usage, bool down, std::uint32_t delay = 0) {
        MacroEvent event = delayEvent(delay);
        event.usage = usage;
        event.pressedAndDelayHigh |= down ? 0x80 : 0;
        return event;
    }

private:
    std::filesystem::path m_savedFolder;
};

// Writes a document with every light field, each kind of key binding, key colours and two macros.
// It reads the text back and requires equal records and macros, then checks that values with names
// appear as names.
TEST_F(ProfileTextTest, EveryFieldComesBackFromTheText) {
    ProfileDocument document;
    ProfileConfig& record = document.record;
    record.light = {};
    record.light.lampMode = 3;
    record.light.speed = 4;
    record.light.brightness = 1;
    record.light.colorIndex = 5;
    record.light.lightColor = 0x0000FFFF;
    record.light.gameMode = 1;
    record.light.gamePreset = 2;
    record.light.gameKeyColor = 0x00123456;
    record.light.gameBackColor = 0x00ABCDEF;
    record.keys[0] = 0x0004;               // Esc -> A
    record.keys[1] = 0x4CD3;               // F1 -> Ctrl+Alt+Delete
    record.keys[2] = 0x06E0;               // F2 -> Ctrl+C
    record.keys[3] = 0x00F6;               // F3 -> volume up
    // kFirstMacroCode plus n refers to the macro whose slot field is n. This code and the next
    // therefore resolve to games/dash.qx, stored with slot 2, and kFirstMacroCode alone resolves
    // to copy, stored with slot 0.
    record.keys[16] = kFirstMacroCode + 2; // 1 -> the macro in slot 3
    record.keys[17] = kFirstMacroCode + 2; // 2 -> the same macro
    record.keys[18] = kFirstMacroCode;     // 3 -> slot 1
    record.keys[68] = 0x0057;              // left Shift (a label two keys share) -> Num +
    // The checked lines expect this key as code:0x0080, a raw form the reader takes back
    // unchanged.
    record.keys[19] = kMacroNotBound;      // the key labelled 4: no text stands for it, its code is written
    record.keyColors[0] = 0x000000FF;
    record.keyColors[52] = 0x0000FF00;
    // Colours are stored with red in the low byte. So 0x000000FF on Esc is written #FF0000, and
    // 0x00FF0000 on entry 120 is written #0000FF under key120.
    record.keyColors[120] = 0x00FF0000; // an entry only button 17 fills
    // The last event is given as raw bytes instead of through key(), so the round trip also covers
    // an event the helpers cannot build.
    document.macros.push_back(
        {"games/dash.qx", 2,
         macroOf({key(0x04, true), delayEvent(30), key(0x04, false, 12), MacroEvent{0x00, 0x80, 0x05}}), 0});
    document.macros.push_back(
        {"copy", 0, macroOf({key(0xE0, true), key(0x06, true)}, MacroLoopMode::UntilReleased, 0), 0});

    const std::string text = profileText(document);
    ProfileDocument back;
    ProfileTextError error;
    ASSERT_TRUE(readProfileText(text, back, error)) << error.line << ": " << error.why << "\n" << text;
    // Keys and light are compared byte for byte, so every field must come back, including those
    // the text shows by name.
    EXPECT_EQ(std::memcmp(&back.record.keys, &record.keys, sizeof record.keys), 0) << text;
    EXPECT_EQ(std::memcmp(&back.record.light, &record.light, sizeof record.light), 0) << text;
    EXPECT_EQ(back.record.keyColors, record.keyColors) << text;
    ASSERT_EQ(back.macros.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.macros[i].name, document.macros[i].name);
        EXPECT_EQ(back.macros[i].slot, document.macros[i].slot);
        EXPECT_EQ(back.macros[i].macro, document.macros[i].macro) << document.macros[i].name;
    }
    // Readable: names, not numbers, where a name stands for the value.
    for (const char* line : {"mode = breathing", "colour = yellow", "Esc = A", "F1 = Ctrl+Alt+Delete",
                             "F3 = media:volume-up", "1 = macro:games/dash.qx", "key68 = Num +",
                             "4 = code:0x0080", "Esc = #FF0000", "key120 = #0000FF"}) {
        // Each line must appear exactly as written. Names replace numbers for modes, colour
        // presets, keys, multimedia codes and macro paths, and a key with a shared label appears
        // as keyN.
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// An accepted text must give the expected dialog mode and key count. A refused one must give a
// reason containing the fragment.
TEST_F(ProfileTextTest, KeyFunctionsTurnIntoTheDialogsResults) {
    struct Case {
        const char* text;
        KeyFunctionMode mode;
        int keyCount;
        const char* refusal; ///< part of the message, or nullptr when taken
    };
    // Case and spaces around '+' do not matter, and 'Num +' counts as one key even though it
    // contains '+'. Reset and Macro carry a key count of 0. Three keys need two different
    // modifiers in front, and four keys are refused.
    const Case cases[] = {
        {"default", KeyFunctionMode::Reset, 0, nullptr},
        {"A", KeyFunctionMode::Combination, 1, nullptr},
        {"ctrl + shift+a", KeyFunctionMode::Combination, 3, nullptr},
        {"Num +", KeyFunctionMode::Combination, 1, nullptr},
        {"Ctrl+Num +", KeyFunctionMode::Combination, 2, nullptr},
        {"Win+Alt+Tab", KeyFunctionMode::Combination, 3, nullptr},
        {"media:Play / Pause", KeyFunctionMode::Multimedia, 1, nullptr},
        {"macro:games/dash.qx", KeyFunctionMode::Macro, 0, nullptr},
        {"A+B+C", KeyFunctionMode::None, 0, "first two must be two different modifiers"},
        {"Ctrl+Ctrl+A", KeyFunctionMode::None, 0, "first two must be two different modifiers"},
        {"Ctrl+Alt+Shift+A", KeyFunctionMode::None, 0, "at most three keys"},
        {"Ctrl+Banana", KeyFunctionMode::None, 0, "'Banana' does not start with a key name"},
        {"A+", KeyFunctionMode::None, 0, "missing after the last '+'"},
        {"media:louder", KeyFunctionMode::None, 0, "no multimedia function is called 'louder'"},
        {"macro:", KeyFunctionMode::None, 0, "needs the macro's path"},
    };
    for (const Case& c : cases) {
        KeyFunctionResult result;
        std::string why;
        const bool taken = keyFunctionFromText(c.text, result, why);
        // Acceptance must agree with whether a refusal fragment is given.
        ASSERT_EQ(taken, c.refusal == nullptr) << c.text << ": " << why;
        if (taken) {
            EXPECT_EQ(result.mode, c.mode) << c.text;
            EXPECT_EQ(result.keyCount, c.keyCount) << c.text;
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.text << ": " << why;
        }
    }
}

// Lookups ignore case and take either spaces or hyphens between words. Some also accept a bare
// number within the list's range.
TEST_F(ProfileTextTest, NamesAreTakenInAnyCaseAndSpelling) {
    EXPECT_EQ(lightModeFromName("Breathing"), 3);
    EXPECT_EQ(lightModeFromName("RAINBOW wave"), 0);
    EXPECT_EQ(lightModeFromName("18"), 18);
    // Light modes are numbered 0 to 18 here, which matches the 19 words the loop below checks.
    EXPECT_EQ(lightModeFromName("19"), std::nullopt);
    EXPECT_EQ(gamePresetFromName("shooter-wasd"), 0);
    EXPECT_EQ(colourPresetFromName("White"), 6);
    EXPECT_EQ(multimediaFromName("play-pause"), 0xF8);
    // #FF8000 puts red FF in bits 0-7, green 80 in bits 8-15 and blue 00 above them, giving
    // 0x000080FF. The '#' is optional, and five digits are refused.
    EXPECT_EQ(colourFromText("#FF8000"), 0x000080FFu);
    EXPECT_EQ(colourFromText("ff8000"), 0x000080FFu);
    EXPECT_EQ(colourFromText("#FF800"), std::nullopt);
    std::string why;
    EXPECT_EQ(keyFromName("esc", why), 0);
    EXPECT_EQ(keyFromName("Pad7", why), 47);
    EXPECT_EQ(keyFromName("97", why), 97);
    // A single digit is read as the key with that label, so '1' gives key 16. keyN, in any case
    // and with a space allowed, gives key number N.
    EXPECT_EQ(keyFromName("1", why), 16); // the label, not key number 1
    EXPECT_EQ(keyFromName("key1", why), 1);
    EXPECT_EQ(keyFromName("Key 68", why), 68);
    EXPECT_EQ(keyFromName("98", why), std::nullopt);
    EXPECT_EQ(keyFromName("key98", why), std::nullopt);
    // The third argument admits entry 120, which only colours use. Without it, 98 and key98 are
    // refused.
    EXPECT_EQ(keyFromName("key120", why, true), 120);
    EXPECT_EQ(keyFromName("key", why), std::nullopt);
    // A label two keys share is refused, and the reason names both keys and the number forms to
    // use instead.
    EXPECT_EQ(keyFromName("Shift", why), std::nullopt);
    EXPECT_NE(why.find("label of keys 68 and 80: give the key's number, key68 or key80"), std::string::npos)
        << why;
    // Every word a list offers is taken back.
    for (int row = 0; row < 19; ++row) {
        // Each of the 19 light mode words reads back as its own row.
        EXPECT_EQ(lightModeFromName(lightModeWord(row)), row);
    }
    // Each word of the key list must read back as its own index, so no two readable words in the
    // list can be equal.
    const std::vector<std::string> keys = wordsOf("keys");
    for (std::size_t key = 0; key < keys.size(); ++key) {
        EXPECT_EQ(keyFromName(keys[key], why), static_cast<int>(key)) << keys[key];
    }
    // Keys sharing a label go by number, in the form no label can be read as.
    EXPECT_EQ(keys[26], "key26");
    EXPECT_EQ(keys[68], "key68");
}

TEST_F(ProfileTextTest, EachFaultIsNamedWithItsLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* why;
    };
    const std::string lighting = "[lighting]\nmode = breathing\n";
    const Case cases[] = {
        {"unknown section", lighting + "[sound]\nvolume = 3\n", 3, "unknown section [sound]"},
        {"unknown name", lighting + "glow = 3\n", 3, "unknown name 'glow' in [lighting]"},
        {"speed out of range", lighting + "speed = 7\n", 3, "'7' is out of range"},
        {"brightness none", lighting + "brightness = none\n", 3, "is out of range"},
        {"bad colour", "[game]\nkey-colour = #GG0000\n", 2, "not a colour"},
        {"game mode", "[game]\nmode = maybe\n", 2, "on or off"},
        {"repeated name", lighting + "mode = snake\n", 3, "given a second time (first on line 2)"},
        {"repeated section", lighting + "[lighting]\n", 3, "appears a second time"},
        {"repeated key", "[keys]\nEsc = A\nesc = B\n", 3, "key 0 is given a second time"},
        {"unknown key", "[keys]\nBanana = A\n", 2, "no key is called 'Banana'"},
        {"shared label", "[colours]\nCtrl = #FF0000\n", 2, "give the key's number"},
        {"before any section", "mode = breathing\n", 1, "before the first [section]"},
        {"no equals sign", lighting + "speed 3\n", 3, "expected a [section]"},
        {"macro leaves the library", "[macro ../../etc/passwd]\nslot = 1\n1 = 5 ms\n", 1,
         "leaves the macro library"},
        {"absolute macro", "[macro /etc/passwd]\nslot = 1\n1 = 5 ms\n", 1,
         "not a path inside the macro library"},
        {"macro without section", "[keys]\nA = macro:x.qx\n", 2, "no [macro x.qx] section"},
        {"two macros one slot", "[macro a]\nslot = 1\n1 = 5 ms\n[macro b]\nslot = 1\n", 5,
         "slot 1 is already taken by a"},
        {"event out of order", "[macro a]\nslot = 1\n2 = A down\n", 3, "event 2 out of order"},
        {"bad event", "[macro a]\nslot = 2\n1 = A sideways\n", 3, "is not an event"},
        {"macro without events", "[macro a]\nslot = 2\n", 1, "has no events"},
        {"invalid UTF-8", lighting + "# caf\xC3\n", 3, "not valid UTF-8"},
        {"overlong UTF-8", "# \xC0\xAF\n", 1, "not valid UTF-8"},
        {"NUL byte", lighting + std::string("speed = 2\0", 10) + "\n", 3, "NUL byte"},
        {"empty file", "", 0, "the file has no [section]"},
        {"comments and blank lines only", "\xEF\xBB\xBF# a profile\n\n", 0, "the file has no [section]"},
        {"count 0 with repeat = count", "[macro a]\nslot = 1\nrepeat = count\ncount = 0\n1 = 5 ms\n", 4,
         "count is 1 to 65535"},
        {"count 0 before repeat = count", "[macro a]\nslot = 1\ncount = 0\nrepeat = 1\n1 = 5 ms\n", 3,
         "count is 1 to 65535"},
        {"repeat = count without a count", "[macro a]\nslot = 1\nrepeat = count\n1 = 5 ms\n", 1,
         "count is 1 to 65535"},
        {"count past 65535", "[macro a]\nslot = 1\ncount = 65536\n", 3, "count is 1 to 65535"},
        {"no colour for a mode with one",
         "[lighting]\nmode = static-colour\ncolour = none\nlight-colour = #FF0000\n", 3,
         "light mode static-colour has a colour"},
        {"no colour before the mode", "[lighting]\ncolour = none\nmode = 3\n", 2,
         "light mode breathing has a colour"},
        {"no speed for a mode with one", "[lighting]\nmode = breathing\nspeed = none\n", 3,
         "light mode breathing has a speed"},
    };
    for (const Case& c : cases) {
        ProfileDocument document;
        ProfileTextError error;
        ASSERT_FALSE(readProfileText(c.text, document, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.why;
        EXPECT_NE(error.why.find(c.why), std::string::npos) << c.name << ": " << error.why;
    }
}

// Each text must be accepted, and its lambda then checks the fields it sets.
TEST_F(ProfileTextTest, FormsThatEditorsAndEarlierFilesWriteAreRead) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const ProfileDocument&)> check;
    };
    // A held macro may keep count 0, and 65535 is the largest count. colour = none on a mode
    // without a colour stores colorIndex 255.
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF[lighting]\r\nmode = breathing\r\n",
         [](const ProfileDocument& d) { EXPECT_EQ(d.record.light.lampMode, 3); }},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF# mine\n[game]\nmode = on\n",
         [](const ProfileDocument& d) { EXPECT_EQ(d.record.light.gameMode, 1); }},
        {"count 0 of a macro repeated while held",
         "[keys]\nEsc = macro:a\n[macro a]\nslot = 1\nrepeat = held\ncount = 0\n1 = 5 ms\n",
         [](const ProfileDocument& d) {
             ASSERT_EQ(d.macros.size(), 1u);
             EXPECT_EQ(d.macros[0].macro.loopMode, MacroLoopMode::UntilReleased);
             EXPECT_EQ(d.macros[0].macro.loopCount, 0);
         }},
        {"count 65535", "[macro a]\nslot = 1\nrepeat = count\ncount = 65535\n1 = 5 ms\n",
         [](const ProfileDocument& d) {
             ASSERT_EQ(d.macros.size(), 1u);
             EXPECT_EQ(d.macros[0].macro.loopCount, 65535);
         }},
        {"no colour for a mode without one", "[lighting]\nmode = rainbow-wave\ncolour = none\n",
         [](const ProfileDocument& d) { EXPECT_EQ(d.record.light.colorIndex, 255); }},
        {"key numbers as earlier files have them", "[keys]\n68 = Num +\n1 = A\n[colours]\n120 = #0000FF\n",
         [](const ProfileDocument& d) {
             // The two-digit numbers 68 and 120 are read as key numbers, unlike the single digit
             // in the next line.
             EXPECT_EQ(d.record.keys[68], 0x0057);
             EXPECT_EQ(d.record.keys[16], 0x0004) << "one digit is the key labelled so";
             EXPECT_EQ(d.record.keys[1], 0);
             EXPECT_EQ(d.record.keyColors[120], 0x00FF0000u);
         }},
        {"key numbers that no label reads as", "[keys]\nkey1 = A\nKEY 68 = B\n",
         [](const ProfileDocument& d) {
             // keyN binds key N and leaves the key labelled N untouched.
             EXPECT_EQ(d.record.keys[1], 0x0004);
             EXPECT_EQ(d.record.keys[68], 0x0005);
             EXPECT_EQ(d.record.keys[16], 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileDocument document;
        ProfileTextError error;
        ASSERT_TRUE(readProfileText(c.text, document, error)) << error.line << ": " << error.why;
        c.check(document);
    }
}

TEST_F(ProfileTextTest, AModeWithASpeedOrColourIsNeverWrittenWithoutThem) {
    // A stored record (a foreign store) may hold "no speed" and "no colour" for a mode that has
    // them: the file gives the speed the keyboard runs at and the colour it lights in, which the
    // reader takes.
    ProfileDocument document;
    // A speed of 255 and a colorIndex of 255 stand for none. Reading refuses none for breathing,
    // so the writer must put the mode's defaults in their place.
    document.record.light.lampMode = 3; // Breathing: speed 2 and colour green by default
    document.record.light.speed = 255;
    document.record.light.brightness = 2;
    document.record.light.colorIndex = 255;
    const std::string text = profileText(document);
    EXPECT_NE(text.find("speed = 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("colour = green\n"), std::string::npos) << text;
    ProfileDocument back;
    ProfileTextError error;
    EXPECT_TRUE(readProfileText(text, back, error)) << error.line << ": " << error.why << "\n" << text;
}

TEST_F(ProfileTextTest, OnlyARegularFileOfSensibleSizeIsRead) {
    TempFolder folder("profiletext");
    const auto big = folder / "big.ini";
    { std::ofstream(big) << "[lighting]\n"; }
    // 20u << 20 is 20 MiB, far past the 1024 KiB limit named in the expected reason.
    std::filesystem::resize_file(big, 20u << 20);
    const auto fifo = folder / "fifo.ini";
    // A blocking open of a FIFO for reading waits for a writer. This case therefore completes only
    // if the reader refuses the FIFO before opening it that way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [file, why] : {std::pair{big, "larger than 1024 KiB"},
                                    {fifo, "FIFO"},
                                    {folder.path(), "folder"},
                                    {folder / "none.ini", "is missing"}}) {
        ProfileDocument document;
        ProfileTextError error;
        ASSERT_FALSE(readProfileFile(file, document, error)) << file;
        EXPECT_EQ(error.line, 0) << file;
        EXPECT_NE(error.why.find(why), std::string::npos) << file << ": " << error.why;
    }
}

} // namespace
} // namespace qx
