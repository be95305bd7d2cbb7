// Texts of every language file against the controls that show them: in the fonts the windows use
// for that language, each text must fit the room its control leaves for it at the window's design
// size (the smallest size the window takes), or it is cut off on screen. A window grows its
// controls and their fonts together, so the texts must still fit on a 1366 × 768 screen and at the
// largest growth: the rounding of the grown font and of the grown edges must not cut a text that
// fits at the design size.
#include "DialogHelpers.h"
#include "FontMap.h"
#include "core/i18n/LanguageFiles.h"

#include <QFontMetrics>
#include <SimpleIni.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum class Face { Dialog, DialogButton, MultimediaList, Menu, Message };

QFont fontOf(Face face) {
    switch (face) {
    case Face::Dialog:
        return quillLib::pixelFont(QStringLiteral("宋体"), 16);
    case Face::DialogButton:
        return quillLib::pointFont(QStringLiteral("微软雅黑"), 10);
    case Face::MultimediaList:
        return quillLib::pointFont(QStringLiteral("微软雅黑"), 8.5);
    case Face::Menu:
        return quillLib::pointFont(QStringLiteral("华文细黑"), 10);
    case Face::Message:
        return quillLib::pointFont(QStringLiteral("微软雅黑"), 9.5);
    }
    return {};
}

struct Room {
    const char* key;
    int width; ///< pixels the control leaves for the text at the design size
    Face face;
    const char* suffix = "";      ///< what the program appends to the text
    const char* argKey = nullptr; ///< the text of this key stands in for the text's %1
    const char* arg = "";         ///< else this literal does
    const char* arg2 = "";        ///< the literal that stands in for the text's %2
};

// Check boxes and radio buttons lose a square of their height and a 3 or 2 pixel gap.
const std::vector<Room> kRooms = {
    // Main window, 1000 × 640.
    {"qx_protitle", 248, Face::Dialog, "  3"},
    {"qx_page2", 248, Face::Dialog},
    {"qx_adv_str17", 170, Face::Dialog},
    {"qx_adv_str20", 127, Face::Dialog}, // up to the light colour swatch
    {"qx_adv_str7", 170, Face::Dialog},
    {"qx_adv_str19", 226, Face::Dialog},
    {"qx_adv_str21", 100 - 18 - 3, Face::Dialog},
    {"qx_adv_str22", 71, Face::Dialog},
    {"qx_adv_str23", 53, Face::Dialog},
    {"qx_restore", 245, Face::Dialog},
    {"qx_apply", 70, Face::Dialog},
    {"qx_undo", 110, Face::Dialog},
    {"qx_redo", 110, Face::Dialog},
    {"qx_msg23", 560, Face::Dialog}, // the hint under the keyboard picture
    {"qx_adv_str31", 240, Face::Dialog, "1.0.0"},
    // The keyboard's status line, alone and with "not sent yet", and its help button.
    {"qx_kbd_ready", 500, Face::Dialog},
    {"qx_kbd_readykeys", 500, Face::Dialog, "", nullptr, "255"},
    {"qx_kbd_none", 500, Face::Dialog},
    {"qx_kbd_noaccess", 500, Face::Dialog},
    {"qx_kbd_nointerface", 500, Face::Dialog},
    // The profiles not sent: one, or all three at most.
    {"qx_kbd_unsent", 500, Face::Dialog, "", "qx_kbd_none", "", "3"},
    {"qx_kbd_unsent", 500, Face::Dialog, "", "qx_kbd_noaccess", "", "3"},
    {"qx_kbd_unsent", 500, Face::Dialog, "", "qx_kbd_nointerface", "", "3"},
    {"qx_kbd_unsent", 500, Face::Dialog, "", "qx_kbd_failed", "", "3"},
    {"qx_kbd_unsentmany", 500, Face::Dialog, "", "qx_kbd_none", "", "1,2,3"},
    {"qx_kbd_unsentmany", 500, Face::Dialog, "", "qx_kbd_noaccess", "", "1,2,3"},
    {"qx_kbd_unsentmany", 500, Face::Dialog, "", "qx_kbd_nointerface", "", "1,2,3"},
    {"qx_kbd_unsentmany", 500, Face::Dialog, "", "qx_kbd_failed", "", "1,2,3"},
    {"qx_kbd_fix", 120, Face::Dialog},
    // The udev rule's help, 730 × 340.
    {"qx_kbd_fixintro", 650, Face::Dialog, "", nullptr, "70-qxkeyboard.rules"},
    {"qx_kbd_fixreadme", 650, Face::Dialog, "", nullptr, "Keyboard access for a normal user"},
    {"qx_kbd_fixafter", 650, Face::Dialog},
    {"qx_kbd_copy", 80, Face::Dialog},
    // Message and input box buttons, the narrowest OK and Cancel.
    {"qx_ok", 57, Face::Dialog},
    {"qx_cancel", 57, Face::Dialog},
    // Macro editor, 724 × 446.
    // The record button is 158 wide and centres its text; the red dot takes the first 18 pixels,
    // so the text keeps 18 pixels clear of either edge.
    {"qx_macro_start", 158 - 2 * 18, Face::Dialog},
    {"qx_macro_stop", 158 - 2 * 18, Face::Dialog},
    {"qx_macro_auto", 266 - 16 - 3, Face::Dialog},
    {"qx_macro_loop2", 276 - 16 - 2, Face::Dialog},
    {"qx_macro_loop1", 201 - 16 - 2, Face::Dialog},
    {"qx_macro_msg5", 103, Face::Dialog},
    {"qx_adv_str27", 103, Face::Dialog},
    {"qx_macro_msg6", 103, Face::Dialog},
    {"qx_adv_str28", 103, Face::Dialog},
    {"qx_macro_msg3", 103, Face::Dialog},
    {"qx_macro_msg4", 103, Face::Dialog},
    {"qx_macro_msg14", 220, Face::Dialog},
    {"qx_macro_msg15", 220, Face::Dialog},
    {"qx_macro_msg23", 220, Face::Dialog},
    {"qx_macro_msg16", 220, Face::Dialog},
    // Key-function dialog.
    {"qx_combokey", 200, Face::DialogButton},
    {"qx_msg25", 200, Face::DialogButton},
    {"qx_page3", 200, Face::DialogButton},
    {"qx_combo_tips", 220, Face::Dialog},
    // The longest name of a modifier stands in for the one left out.
    {"qx_combo_leftout", 400, Face::Dialog, "", nullptr, "Right Windows"},
    {"qx_msg37", 400, Face::Dialog},
    {"qx_kbmedia_msel", 310, Face::MultimediaList},
    {"qx_kbmedia_explore", 310, Face::MultimediaList},
    // Popup menus of the macro editor, items 120 pixels wide.
    {"qx_macro_msg5", 120, Face::Menu},
    {"qx_macro_msg6", 120, Face::Menu},
    {"qx_macro_msg20", 120, Face::Menu},
    {"qx_adv_str27", 120, Face::Menu},
    {"qx_adv_str28", 120, Face::Menu},
    {"qx_macro_msg7", 120, Face::Menu},
    {"qx_macro_msg10", 120, Face::Menu},
    // Messages of the macro library and editor, on the message box's one line of 420 pixels.
    {"qx_macro_badname", 420, Face::Message},
    {"qx_macro_failed", 420, Face::Message},
    {"qx_macro_msg8", 420, Face::Message},
    {"qx_macro_baddelay", 420, Face::Message},
    {"qx_macro_pathlong", 420, Face::Message},
    {"qx_macro_countrange", 420, Face::Message},
    {"qx_macro_inuse_by", 420, Face::Message, "", "1, 2, 3"},
    {"qx_macro_replace", 420, Face::Message},
    {"qx_refused_range", 420, Face::Message},
    {"qx_refused_nospeed", 420, Face::Message},
    {"qx_refused_nocolour", 420, Face::Message},
    {"qx_refused_notgame", 420, Face::Message},
    {"qx_refused_slotsfull", 420, Face::Message},
    {"qx_refused_busy", 420, Face::Message},
    {"qx_refused_changedelsewhere", 420, Face::Message},
};

// The main window on a 3840 × 2160 screen at scale 1 is 2880 × 1836, 2.9 times its design size
// at most; the windows grow controls and fonts alike.
constexpr double kLargestGrowth = 2.9;
// On a 1366 × 768 screen the main window is 1024 × 652 (0.75 and 0.85 of the screen): its texts
// grow by the smaller ratio to 1000 × 640.
constexpr double kLaptopGrowth = 652.0 / 640.0;

const std::filesystem::path& languageFolder() {
    static const std::filesystem::path folder =
        std::filesystem::path(std::getenv("QX_TEST_SOURCE_DIR")) / "assets" / "Language";
    return folder;
}

/// Every language file of the source tree, so that a language added as a file is checked too.
std::vector<std::string> languageFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(languageFolder())) {
        if (entry.path().extension() == ".ini") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Popup menus are windows of their own, at their design size whatever the size of their owner.
bool grows(Face face) {
    return face != Face::Menu;
}

class TextFit : public ::testing::TestWithParam<std::tuple<std::string, double>> {
protected:
    void TearDown() override { quillLib::setCjkRegion(QStringLiteral("SC")); }
};

TEST_P(TextFit, EveryTextFitsItsControl) {
    const auto& [file, growth] = GetParam();
    const auto path = languageFolder() / file;
    const std::optional<std::string> code = qx::languageCodeOfFile(path);
    ASSERT_TRUE(code.has_value()) << file << " is not named as a language file";
    // The fonts the window draws this language with.
    quillLib::setCjkRegion(QString::fromLatin1(qx::cjkRegionOf(*code)));
    CSimpleIniA ini(true);
    ASSERT_EQ(ini.LoadFile(path.c_str()), SI_OK);
    for (const Room& room : kRooms) {
        QString text =
            QString::fromUtf8(ini.GetValue("Language", room.key, "")) + QString::fromLatin1(room.suffix);
        text.replace(QStringLiteral("%1"), room.argKey != nullptr
                                               ? QString::fromUtf8(ini.GetValue("Language", room.argKey, ""))
                                               : QString::fromLatin1(room.arg));
        text.replace(QStringLiteral("%2"), QString::fromLatin1(room.arg2));
        const double factor = grows(room.face) ? growth : 1.0;
        // The room's left edge at 0: the narrowest the truncated edges can leave it.
        const int roomWidth = quillLib::scaledRect(QRect(0, 0, room.width, 1), factor, factor).width();
        const QFont font = quillLib::scaledFont(fontOf(room.face), factor);
        const int width = QFontMetrics(font).horizontalAdvance(text);
        EXPECT_LE(width, roomWidth) << room.key << " \"" << text.toStdString() << "\" is " << width
                                    << " pixels wide at " << factor << " times the design size";
    }
}

std::string sizeName(double growth) {
    return growth == 1.0 ? "_design" : growth == kLaptopGrowth ? "_1366x768" : "_largest";
}

INSTANTIATE_TEST_SUITE_P(Language, TextFit,
                         ::testing::Combine(::testing::ValuesIn(languageFiles()),
                                            ::testing::Values(1.0, kLaptopGrowth, kLargestGrowth)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, double>>& test) {
                             std::string name =
                                 std::filesystem::path(std::get<0>(test.param)).stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + sizeName(std::get<1>(test.param));
                         });

} // namespace
