// The main window through the real loader and libtactlink.so against the simulated keyboard:
// start-up, what each command writes to the profile store and what reaches the keyboard.
#include "CQuillButton.h"
#include "CQuillCheckButton.h"
#include "CQuillComBox.h"
#include "CQuillMenu.h"
#include "CQuillSlider.h"
#include "CQuillTabButton.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "CWidgetBase.h"
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "SimKeyboard.h"
#include "SkinFolder.h"
#include "TempFolder.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/UploadPacking.h"
#include "core/i18n/Language.h"
#include "core/i18n/Settings.h"
#include "core/keyboard/LinuxKeyCodes.h"
#include "core/logger/CLogger.h"
#include "core/macro/MacroFile.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/ProfileNames.h"
#include "gui/dialogs/CDialogColorBoard.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/keyboard/CKeyboardPayer.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstring>
#include <fstream>
#include <linux/input-event-codes.h>
#include <memory>
#include <set>

using namespace qx;
namespace fs = std::filesystem;
using Dlg = CQXKeyboardDriverDlg;
using Stored4 = std::array<std::int32_t, 4>;
using Sent4 = std::array<std::uint8_t, 4>;
// Registers the two four-element array types with Qt's meta-type system, which QTest::addColumn
// and QFETCH need before they can carry them as columns of the data-driven lighting test further
// down.
Q_DECLARE_METATYPE(Stored4)
Q_DECLARE_METATYPE(Sent4)

namespace {

// Tests that need openWindow's later arguments pass this size first. The window it yields is
// unscaled, so fixed design coordinates hold without scaling factors.
constexpr ScreenSize kOffscreen{1280, 720}; // gives exactly the design size 1000 × 640

// Looks a control up by its id and casts it to the quill type the caller expects. qFatal aborts
// the whole test run, not just the current test, because returning null would let every caller
// dereference it.
template <typename T> T* controlOf(Dlg& window, int id) {
    auto* control = qobject_cast<T*>(window.control(id));
    if (control == nullptr) {
        qFatal("control %d missing or of another type", id);
    }
    return control;
}

/// Clicks a control of the main window in its middle, as a user would.
void click(Dlg& window, int id) {
    // QVERIFY2 returns only from this helper. A missing control records a failure, but the calling
    // test carries on to its next step.
    QWidget* control = window.control(id);
    QVERIFY2(control != nullptr, qPrintable(QStringLiteral("no control %1").arg(id)));
    guitest::click(control);
}

/// Chooses a row of a drop-down list as the user does (the list reports the activation).
void choose(Dlg& window, int id, int row) {
    // The row is set first and activated is then emitted by hand with the same row. Whatever
    // reacts can read the choice from the signal's argument or from the list's current index and
    // see the same row.
    auto* list = controlOf<quillLib::CQuillComBox>(window, id);
    list->setCurrentIndex(row);
    emit list->activated(row);
}

/// The message box's text and buttons, and the answer given to it.
ModalRunner::Answer answerMessage(QString* text, unsigned* buttons, int result) {
    // The returned Answer is meant for ModalRunner::pushAnswer. When the next modal dialog opens,
    // it is cast to CDialogMessagebox; a reference dynamic_cast throws std::bad_cast if some other
    // dialog comes first. Its text and button set are then copied out through the two pointers,
    // and `result` is the answer given. The pointed-to variables must outlive the dialog.
    return ModalRunner::answerWith(result, [text, buttons](QDialog& dialog) {
        auto& box = dynamic_cast<CDialogMessagebox&>(dialog);
        *text = box.messageText();
        *buttons = box.buttonSet();
    });
}

/// Answers the colour board as a user: clicks preset `preset` (none for -1), then OK. Remembers
/// whether custom colours were offered and the colour the board opened on.
ModalRunner::Answer answerColour(int preset, bool* allowCustom = nullptr,
                                 quillLib::ColorRef* opened = nullptr) {
    // The lambda captures by value, so only the pointers are copied; their targets must still
    // exist when the board is shown. OK is clicked in every case, so the board is accepted even
    // when no preset was clicked.
    return ModalRunner::interact([=](QDialog& dialog) {
        if (allowCustom != nullptr) {
            *allowCustom = dynamic_cast<CDialogColorBoard&>(dialog).allowCustom();
        }
        if (opened != nullptr) {
            *opened = dynamic_cast<CDialogColorBoard&>(dialog).currentColour();
        }
        // Presets are addressed as an offset from IdFirstPreset, so preset 3 is the control
        // IdFirstPreset + 3. A negative preset skips the click and leaves the board's colour as it
        // opened.
        if (preset >= 0) {
            guitest::click(
                guitest::control<quillLib::CQuillButton>(dialog, CDialogColorBoard::IdFirstPreset + preset));
        }
        guitest::click(guitest::button(dialog, CDialogColorBoard::IdOk));
    });
}

/// A macro as a recording leaves it: A down, 120 ms, A up, played once.
bool writeMacroTypingA(const fs::path& file) {
    // Count mode with a count of 1 makes the macro play once. keyFunctionsReachTheKeyboard checks
    // exactly this macro in its packed form in slot 0.
    Macro macro;
    macro.loopMode = MacroLoopMode::Count;
    macro.loopCount = 1;
    // keyWordFromEvdev turns the Linux input code into the macro's key word. The events are key
    // down, a 120 ms delay, then key up, in that order.
    macro.events = {eventFromKey(keyWordFromEvdev(KEY_A), true), delayEvent(120),
                    eventFromKey(keyWordFromEvdev(KEY_A), false)};
    return writeMacroFile(macro, file);
}

// Reads the whole store file on every call, so the value is what is on disk, not what the window
// holds in memory. Records are sizeof(ProfileConfig) bytes each. Record n starts at n ×
// sizeof(ProfileConfig), so record 1's game mode lies at sizeof(ProfileConfig) + 1588. The four
// bytes are copied in host byte order.
std::int32_t storedInt(const fs::path& store, int record, std::size_t offset) {
    const std::vector<std::uint8_t> bytes = test::readAll(store);
    const std::size_t at = static_cast<std::size_t>(record) * sizeof(ProfileConfig) + offset;
    // -1 marks a file too short to hold the field, as with the seven-byte store of
    // startsOnBrokenFilesAndLeavesTheStoreAlone.
    if (bytes.size() < at + 4) {
        return -1;
    }
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Byte offsets inside one ProfileConfig record, for storedInt. Other tests read neighbouring
// fields by literal offsets. These include 1572 (compared with the lamp mode just chosen) and
// 1576, 1580 and 1596 (commented there as speed, light colour and background colour). Per-key
// colours start at 1652, four bytes per key.
constexpr std::size_t kGameModeOffset = 1588;
constexpr std::size_t kBrightnessOffset = 1584;
constexpr std::size_t kColorIndexOffset = 1600;

/// Sets the locale variables the program reads for one scope and puts back what was there.
class LocaleVariables {
public:
    // All three variables are cleared before LANG is set. Under POSIX locale lookup, LC_ALL and
    // then LC_MESSAGES take precedence over LANG, so a leftover value from the environment would
    // override the locale under test.
    explicit LocaleVariables(const char* lang) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            m_saved[i] = qgetenv(kNames[i]);
            // Whether each variable was set is kept apart from its value, because qgetenv returns
            // an empty array both for an unset variable and for one set to empty.
            m_had[i] = qEnvironmentVariableIsSet(kNames[i]);
            qunsetenv(kNames[i]);
        }
        qputenv("LANG", lang);
    }
    // Runs when the scope ends, after the window opened with the test's locale has been checked.
    // Each variable is put back as it was, or unset again if it was absent, so later tests see the
    // original environment.
    ~LocaleVariables() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (m_had[i]) {
                qputenv(kNames[i], m_saved[i]);
            } else {
                qunsetenv(kNames[i]);
            }
        }
    }

private:
    // The order of kNames matches the indexes of m_saved and m_had. m_had is value-initialised to
    // all false.
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<QByteArray, 3> m_saved;
    std::array<bool, 3> m_had{};
};

} // namespace

// Each test opens the real main window through the fixture. m_data is the per-test data folder
// holding the profile store and config.ini. m_keyboard is the simulated keyboard, whose sent
// reports and held state show what an action delivered. Dialogs the window opens modally are
// answered by answers queued beforehand with ModalRunner::pushAnswer, in the order the dialogs
// appear.
class MainWindowTest : public guitest::MainWindowFixture {
    Q_OBJECT

private:
    // The profile store the window reads and writes. Its records are laid out as ProfileConfig
    // structs, which storedInt indexes by record number.
    fs::path storeFile() const { return m_data->path() / "QXKeyboard_Config.dll"; }

    /// Runs the next upload for real and waits until the progress dialog closed itself.
    void expectUpload() { ModalRunner::pushAnswer(ModalRunner::execForReal()); }

private slots:
    // QtTest runs initTestCase once before all tests. It runs init before and cleanup after each
    // test, with "mainwnd" passed on to the fixture's per-test preparation.
    void initTestCase() { startFixture(); }
    void init() { prepareTest("mainwnd"); }
    void cleanup() { finishTest(); }

    // A data folder without a store or type starts a fresh installation. The window is expected to
    // create the keyboard's folder, record type 61 and open on profile 1 without sending anything.
    void startUpMakesFoldersTypeAndProfileOne() {
        QVERIFY(writeSetting(m_data->path(), "Language", 0)); // the Chinese picture below
        auto window = openWindow();
        QVERIFY(window);
        // The folder name carries the keyboard type that the next check expects in config.ini.
        QVERIFY(fs::is_directory(m_data->path() / "root" / "KeyboardNum61"));
        // QTRY_COMPARE polls, by default for up to five seconds, so a Type setting written after
        // the window has opened still passes.
        QTRY_COMPARE(readSetting(m_data->path(), "Type", 0), 61);
        QCOMPARE(window->store().currentProfile(), 1);
        // No configuration file: light mode 0 with its defaults (speed and brightness 2: the second
        // step, position 1), colour button hidden, nothing marked.
        QCOMPARE(controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdLightModeList)->currentIndex(), 0);
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdSpeed)->value(), 1);
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdBrightness)->value(), 1);
        QVERIFY(!window->control(Dlg::kIdLightColour)->isVisible());
        QVERIFY(window->keyboardPicture().noneMarked());
        QVERIFY(!window->control(Dlg::kIdGamePresetList)->isVisible());
        QVERIFY(!window->control(Dlg::kIdOk)->isVisible());
        QCOMPARE(m_keyboard->sentReports().size(), 0u); // start-up sends nothing
        guitest::saveScreenshot(*window, QStringLiteral("main_window_chinese"));
    }

    // Each row sets LANG and optionally a stored Language number, then names the language and file
    // the window must show. The stored number only separates Chinese (0) from the rest (1): ja_JP
    // shows "ja" but stores 1.
    void languageWithoutSettingComesFromTheLocale_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("stored");   // config.ini's Language before the start; empty: none
        QTest::addColumn<QString>("expected"); // the language shown
        QTest::addColumn<int>("storedAfter");  // config.ini's Language then
        QTest::addColumn<QString>("file");     // the language file shown
        QTest::addColumn<QString>("face");     // the dialog font's family
        const QString sc = QStringLiteral("Noto Serif CJK SC");
        QTest::newRow("Chinese locale")
            << QByteArray("zh_CN.UTF-8") << QString() << "zh-CHS" << 0 << "zh-CHS.ini" << sc;
        QTest::newRow("English locale")
            << QByteArray("en_US.UTF-8") << QString() << "en" << 1 << "english.ini" << sc;
        // The C locale names no language and falls back to English, like the en_US row.
        QTest::newRow("C locale") << QByteArray("C.UTF-8") << QString() << "en" << 1 << "english.ini" << sc;
        // A stored Language setting outranks the locale: Chinese locale, stored 1, English shown.
        QTest::newRow("stored English wins")
            << QByteArray("zh_CN.UTF-8") << QStringLiteral("1") << "en" << 1 << "english.ini" << sc;
        QTest::newRow("stored Chinese wins")
            << QByteArray("en_GB.UTF-8") << QStringLiteral("0") << "zh-CHS" << 0 << "zh-CHS.ini" << sc;
        QTest::newRow("Japanese locale") << QByteArray("ja_JP.UTF-8") << QString() << "ja" << 1 << "ja.ini"
                                         << QStringLiteral("Noto Serif CJK JP");
        QTest::newRow("Korean locale") << QByteArray("ko_KR.UTF-8") << QString() << "ko" << 1 << "ko.ini"
                                       << QStringLiteral("Noto Serif CJK KR");
        // zh_HK selects traditional Chinese and its own font face, yet stores 1 like every
        // language other than simplified Chinese.
        QTest::newRow("Hong Kong locale") << QByteArray("zh_HK.UTF-8") << QString() << "zh-TW" << 1
                                          << "zh-TW.ini" << QStringLiteral("Noto Serif CJK TC");
    }

    void languageWithoutSettingComesFromTheLocale() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(int, storedAfter);
        QFETCH(QString, file);
        QFETCH(QString, face);
        // An empty "stored" column means config.ini gets no Language key at all, so the locale
        // decides.
        if (!stored.isEmpty()) {
            QVERIFY(writeSetting(m_data->path(), "Language", stored.toInt()));
        }
        // The object lives until the end of the test, so the locale is in force while the window
        // opens and is restored afterwards.
        const LocaleVariables locale(lang.constData());
        auto window = openWindow(kOffscreen, false);
        QVERIFY(window);
        QCOMPARE(window->language(), expected.toStdString());
        QCOMPARE(readSetting(m_data->path(), "Language", -1), storedAfter);
        const auto* apply = controlOf<quillLib::CQuillButton>(*window, Dlg::kIdApply);
        // The expected label is looked up in the language file itself, not written out. The check
        // therefore follows that file's text and only tests that the right file was chosen.
        QCOMPARE(apply->text(),
                 QString::fromStdString(lookupTextIn(fs::path(guitest::programFolder().toStdString()) /
                                                         "Language" / file.toStdString(),
                                                     "qx_apply")));
        QCOMPARE(apply->font().family(), face);
    }

    // Expected sizes and fonts per screen. In the 1920 × 1017 row the window is 1440 × 864, giving
    // ratios 1.44 and 1.35. The font is 16 × 1.35 = 21.6, truncated to 21. The 1024 × 728 row
    // stays at the design size 1000 × 640, so nothing scales.
    void windowScalesToTheScreen_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<int>("fontPixels"); ///< the dialog font (16 pixels) grown with the window
        QTest::newRow("1280x984") << 1280 << 984 << QSize(1000, 836) << 16;
        QTest::newRow("1920x1017") << 1920 << 1017 << QSize(1440, 864) << 21;
        QTest::newRow("1024x728") << 1024 << 728 << QSize(1000, 640) << 16;
        // For 3840 × 2160 the ratios are 2.88 and 2.86875. The smaller one gives 16 × 2.86875 =
        // 45.9, so the font is 45.
        QTest::newRow("3840x2160") << 3840 << 2160 << QSize(2880, 1836) << 45;
    }

    void windowScalesToTheScreen() {
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(QSize, expected);
        QFETCH(int, fontPixels);
        // windowSizeFor is checked on its own first, so a wrong size is told apart from a window
        // that ignored it.
        QCOMPARE(Dlg::windowSizeFor({screenWidth, screenHeight}), expected);
        auto window = openWindow({screenWidth, screenHeight}, false);
        QVERIFY(window);
        QCOMPARE(window->size(), expected);
        // Children scale with the window, the animations too.
        const double rx = expected.width() / 1000.0;
        const double ry = expected.height() / 640.0;
        // Apply sits at design point (900, 576). In the 1920 row that becomes 900 × 1.44 = 1296
        // and 576 × 1.35 = 777.6, truncated to 777.
        QCOMPARE(window->control(Dlg::kIdApply)->geometry().left(), static_cast<int>(900 * rx));
        QCOMPARE(window->control(Dlg::kIdApply)->geometry().top(), static_cast<int>(576 * ry));
        // The animation strip spans design rows 66 to 96 and columns 0 to 400. QRect's corner
        // points are inclusive, so one is taken off the scaled right and bottom edges.
        QCOMPARE(window->control(Dlg::kIdAnimation1)->geometry(),
                 QRect(QPoint(0, static_cast<int>(66 * ry)),
                       QPoint(static_cast<int>(400 * rx) - 1, static_cast<int>(96 * ry) - 1)));
        // The text grows with the controls, by the smaller of the two ratios.
        for (const int id :
             {Dlg::kIdApply, Dlg::kIdProfile1, Dlg::kIdLightModeLabel, Dlg::kIdLightModeList}) {
            QCOMPARE(window->control(id)->font().pixelSize(), fontPixels);
        }
        // The keys grow with the picture: the last key still lies on it.
        const QRect picture = window->control(Dlg::kIdKeyboard)->geometry();
        // The extra pixel of tolerance allows for rounding when the key rectangles are scaled
        // apart from the picture.
        const KeyRect last = window->keyboardPicture().keys()[kKeyCount - 1].rect;
        QVERIFY(last.right <= picture.width() + 1 && last.bottom <= picture.height() + 1);
    }

    // Uploads are off straight after start-up. A click on Apply must send nothing and open no
    // progress dialog. The final QTRY shows the hold ends on its own.
    void applyIsHeldOffJustAfterStartUp() {
        auto window = openWindow(kOffscreen, false);
        QVERIFY(window);
        QVERIFY(!window->uploadsEnabled());
        // No answer is queued here. If a dialog opened, ModalRunner would have nothing to answer
        // it with.
        click(*window, Dlg::kIdApply); // no dialog is opened: an unanswered one would fail the test
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
        QTRY_VERIFY(window->uploadsEnabled());
    }

    // With a program folder holding nothing, the start-up check fails. The queued answer accepts
    // the notice box and openWindow returns null. The answer is pushed before openWindow because
    // the box appears while the window is being opened.
    void failedCheckShowsTheMessageAndEnds() {
        test::TempFolder emptyProgram("noprogram");
        QString text;
        unsigned buttons = 0;
        ModalRunner::pushAnswer(answerMessage(&text, &buttons, QDialog::Accepted));
        auto window = openWindow(kOffscreen, false, emptyProgram.path());
        QVERIFY(!window);
        QCOMPARE(text, uiTextOf("qx_msg15"));
        QCOMPARE(buttons, CDialogMessagebox::kNotice);
        QVERIFY(!fs::exists(m_data->path() / "root")); // nothing after the check ran
    }

    void startsOnBrokenFilesAndLeavesTheStoreAlone() {
        // A short, garbled store, a garbled settings file, no skin and no language files.
        const std::vector<std::uint8_t> shortStore{1, 2, 3, 4, 5, 6, 7};
        {
            // Both streams are temporaries, closed and flushed at the end of their own statements.
            // The seven bytes are shorter than one record, and the settings file is not valid INI
            // text.
            std::ofstream(storeFile(), std::ios::binary)
                .write(reinterpret_cast<const char*>(shortStore.data()),
                       static_cast<std::streamsize>(shortStore.size()));
            std::ofstream(m_data->path() / "config.ini", std::ios::binary)
                << "\x01\xff[config\nLanguage=\x80\x80\ncheck";
        }
        test::TempFolder empty("noassets");
        // Skin and language folders point to an empty folder only while the window opens. They are
        // put back before the first QVERIFY, which can return early, so later tests get the real
        // folders either way.
        quillLib::setSkinFolder(empty.path());
        setLanguageFolder(empty.path());
        auto window = openWindow(kOffscreen, false);
        quillLib::setSkinFolder(guitest::programFolder().toStdString() + "/skin");
        setLanguageFolder(guitest::programFolder().toStdString() + "/Language");
        QVERIFY(window);
        QCOMPARE(test::readAll(storeFile()), shortStore);
        // With no language file, a label shows "?" instead of text.
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdApply)->text(), QStringLiteral("?"));
        // Without skin images the animation strip stays hidden.
        QVERIFY(!window->control(Dlg::kIdAnimation1)->isVisible());
        // The zeroed record is left as it is and shown with the first light mode's speed 2.
        QCOMPARE(window->store().current().light.speed, 0);
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdSpeed)->value(), 1);
        guitest::saveScreenshot(*window, QStringLiteral("main_window_without_assets"));
    }

    // With the check setting at 0, the same empty program folder that makes
    // failedCheckShowsTheMessageAndEnds fail still lets the window open.
    void checkOffStartsWithoutTheLibrary() {
        QVERIFY(writeSetting(m_data->path(), "check", 0));
        test::TempFolder emptyProgram("noprogram");
        auto window = openWindow(kOffscreen, false, emptyProgram.path());
        QVERIFY(window);
    }

    void lightModeWritesTheStoreAndUploads() {
        auto window = openWindow();
        QVERIFY(window);
        expectUpload();
        // Row 4 sets lamp mode 4 together with speed 255 and colour number 1. The mode is written
        // to record 1 at once, and an upload follows, which expectUpload lets run.
        choose(*window, Dlg::kIdLightModeList, 4);
        const LightSettings& light = window->store().current().light;
        QCOMPARE(light.lampMode, 4);
        QCOMPARE(light.speed, 255);
        QCOMPARE(light.colorIndex, 1);
        QCOMPARE(storedInt(storeFile(), 1, 1572), 4);
        // Row 4 has no speed but a colour: speed hidden, colour button shown.
        QVERIFY(!window->control(Dlg::kIdSpeed)->isVisible());
        QVERIFY(window->control(Dlg::kIdLightColour)->isVisible());
        const auto block = m_keyboard->state().lightBlock;
        // Mode, brightness, speed code (1 for a mode without speed), colour number.
        QCOMPARE(std::vector<int>(block.begin(), block.end()), (std::vector<int>{4, 2, 1, 1}));
    }

    void sliderReleaseStoresPositionPlusOneAndUploads() {
        auto window = openWindow();
        QVERIFY(window);
        auto* brightness = controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdBrightness);
        // setValue only moves the thumb. It is the release below that makes the window store the
        // value and upload.
        brightness->setValue(3);
        expectUpload();
        QTest::mouseRelease(brightness, Qt::LeftButton, Qt::NoModifier, brightness->thumbRect().center());
        // Position 3 is stored as brightness 4 and sent as 4. QTRY allows for the store write and
        // the upload finishing after the release.
        QTRY_COMPARE(window->store().current().light.brightness, 4);
        QTRY_COMPARE(m_keyboard->state().lightBlock[1], std::uint8_t{4});
        QCOMPARE(storedInt(storeFile(), 1, 1584), 4);
    }

    void lightColourTakesOnlyAPreset() {
        auto window = openWindow();
        QVERIFY(window);
        expectUpload();
        choose(*window, Dlg::kIdLightModeList, 2); // a mode that takes a colour
        // Starting at true means only a board that reported false can pass the check below.
        bool allowCustom = true;
        // Preset -1 closes the board with OK and no choice. Because no upload follows, no
        // expectUpload precedes this click.
        ModalRunner::pushAnswer(answerColour(-1, &allowCustom));
        click(*window, Dlg::kIdLightColour);
        QVERIFY(!allowCustom);
        // The mode's colour number 1 is green; no preset clicked: nothing changes.
        QCOMPARE(window->store().current().light.lightColor, 0x00FF00u);
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdLightColour)->fillColour(), 0x00FF00u);
        const std::size_t sent = m_keyboard->sentReports().size();
        // Preset 3 on the board yields colour 0xFFFF00 and colour number 3. The number is both
        // stored and sent as the last byte of the light block.
        ModalRunner::pushAnswer(answerColour(3));
        expectUpload();
        click(*window, Dlg::kIdLightColour);
        QCOMPARE(window->store().current().light.lightColor, 0xFFFF00u);
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdLightColour)->fillColour(), 0xFFFF00u);
        QCOMPARE(window->store().current().light.colorIndex, 3);
        // Only growth is checked, because how many reports one upload takes is not the point here.
        QVERIFY(m_keyboard->sentReports().size() > sent);
        QCOMPARE(m_keyboard->state().lightBlock[3], std::uint8_t{3});
    }

    void lightColourBoardOpensOnTheSwatchsColour() {
        auto window = openWindow();
        QVERIFY(window);
        expectUpload();
        choose(*window, Dlg::kIdLightModeList, 2); // a mode that takes a colour
        auto* swatch = qobject_cast<quillLib::CQuillButton*>(window->control(Dlg::kIdLightColour));
        QVERIFY(swatch != nullptr);
        // First a preset is picked (3, with an upload), then the board is opened again without a
        // choice. The second pass checks that the board opens on the colour the first pass left on
        // the swatch.
        for (int preset : {3, -1}) {
            const quillLib::ColorRef shown = swatch->fillColour();
            // The complement of the shown colour can never equal it, so a board that did not
            // report its starting colour fails the compare.
            quillLib::ColorRef opened = ~shown;
            ModalRunner::pushAnswer(answerColour(preset, nullptr, &opened));
            if (preset >= 0) {
                expectUpload();
            }
            click(*window, Dlg::kIdLightColour);
            QCOMPARE(opened, shown);
        }
        QCOMPARE(swatch->fillColour(), quillLib::ColorRef(0x00FFFF00)); // preset 3 is shown afterwards
    }

    void gameModeAndPresetsColourThePictureAndTheStore() {
        auto window = openWindow();
        QVERIFY(window);
        // Colour buttons do nothing while game mode is off (an unanswered board would fail).
        click(*window, Dlg::kIdGameKeyColour);
        click(*window, Dlg::kIdGameMode);
        QCOMPARE(window->store().current().light.gameMode, 1);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 1);
        QVERIFY(window->control(Dlg::kIdGamePresetList)->isVisible());
        QCOMPARE(m_keyboard->sentReports().size(), 0u); // game mode alone does not upload
        // A profile without game colours takes the preset the list shows, so Apply lights the keys.
        QCOMPARE(controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdGamePresetList)->currentIndex(), 0);
        // Per-key colours start at offset 1652, four bytes per key. Key 35 is W, which already
        // holds the preset's green before any upload.
        QCOMPARE(storedInt(storeFile(), 1, 1652 + 35 * 4), 0x00FF00); // W
        expectUpload();
        click(*window, Dlg::kIdApply);
        const std::vector<std::uint8_t> lit = m_keyboard->state().gameColours;
        // The test only asks that at least this many bytes of game colours arrived.
        QVERIFY(lit.size() >= 384);
        QCOMPARE(std::vector<int>(lit.begin(), lit.begin() + 3),
                 (std::vector<int>{0xFF, 0x00, 0x00})); // Esc red
        // Six reports are counted for this one Apply, after nothing had been sent before it.
        QCOMPARE(m_keyboard->sentReports().size(), 6u); // keys, macros and light, two colour reports
        // Clearing the reports makes the checks below see only what the preset choice sends.
        m_keyboard->clearReports();

        expectUpload();
        // Choosing the row the list already shows still counts as a choice. It rewrites the
        // record's key colours and uploads, hence the expectUpload before it.
        choose(*window, Dlg::kIdGamePresetList, 0);
        const ProfileConfig& record = window->store().current();
        QCOMPARE(record.keyColors[0], 0x0000FFu);  // Esc
        QCOMPARE(record.keyColors[35], 0x00FF00u); // W
        const KeyTable& keys = window->keyboardPicture().keys();
        QVERIFY(keys[0].marked != 0);
        QCOMPARE(keys[0].color, 0x0000FFu);
        QCOMPARE(keys[1].marked, 0);                                     // colour 0: not filled in game view
        // Once game mode is on, the light block starts with 0x13 instead of a lamp mode number.
        QCOMPARE(m_keyboard->state().lightBlock[0], std::uint8_t{0x13}); // the game-mode light block
        QVERIFY(m_keyboard->state().gameColours.size() >= 384);
        guitest::saveScreenshot(*window, QStringLiteral("main_window_game_mode"));

        // Turning game mode off is stored at once.
        click(*window, Dlg::kIdGameMode);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 0);
    }

    // Another program changes the store between the press and the release of the user's click on
    // the game-mode box: the window takes that change and still turns game mode off, as clicked.
    void aStoreChangeDuringTheClickKeepsTheClick() {
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdGameMode);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 1);
        QWidget* box = window->control(Dlg::kIdGameMode);
        const QPoint middle = box->rect().center();
        // The press and release are split so that the store can change on disk between them. The
        // release is what toggles the box.
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, middle);
        // changeStoreOnDisk writes record 1 through a separate ProfileStore while the button is
        // still down.
        QVERIFY(changeStoreOnDisk(*window, [](ProfileStore& store) { store.record(1).keys[20] = 4; }));
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, middle);
        // Game mode is now off on disk, yet key 20 keeps the 4 written from outside. The window's
        // write was based on the changed record, not on its older copy.
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 0);
        QCOMPARE(window->store().current().keys[20], 4);
        QVERIFY(!controlOf<quillLib::CQuillCheckButton>(*window, Dlg::kIdGameMode)->isChecked());
    }

    // Ctrl+Z and Ctrl+Y (and the buttons) take the window's edits back and make them again,
    // writing the store each time; the buttons name the step; lighting is sent again on its undo;
    // another program's change of the profile ends its history.
    void undoAndRedoTakeBackTheWindowsEdits() {
        auto window = openWindow();
        QVERIFY(window);
        // Keyboard shortcuts only reach an active window, so the test waits for activation before
        // sending Ctrl+Z.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* undo = window->control(Dlg::kIdUndo);
        QWidget* redo = window->control(Dlg::kIdRedo);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        click(*window, Dlg::kIdGameMode);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: gaming"));
        QCOMPARE(undo->accessibleDescription(), QStringLiteral("Undo: gaming"));
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 0);
        QVERIFY(!controlOf<quillLib::CQuillCheckButton>(*window, Dlg::kIdGameMode)->isChecked());
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo: gaming"));
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 1);
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z redoes like Ctrl+Y: after the undo just before it, game mode is back to 1.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 1);
        QVERIFY2(m_keyboard->sentReports().empty(), "game mode reaches the keyboard with Apply");

        // Two uploads are queued in turn. One is for the light-mode change, the other for its
        // undo, since undoing lighting sends it again.
        expectUpload();
        choose(*window, Dlg::kIdLightModeList, 4);
        QCOMPARE(storedInt(storeFile(), 1, 1572), 4);
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: lighting effect"));
        expectUpload();
        click(*window, Dlg::kIdUndo);
        QCOMPARE(storedInt(storeFile(), 1, 1572), 0);
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 1);
        // Sent: the record is back in game mode, whose block the keyboard now holds.
        const auto block = m_keyboard->state().lightBlock;
        QCOMPARE(std::vector<int>(block.begin(), block.end()), (std::vector<int>{0x13, 0xFF, 0xFF, 0xFF}));
        QCOMPARE(controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdLightModeList)->currentIndex(), 0);

        // A write from outside to the current profile must leave both buttons disabled, because
        // neither step can be replayed onto the changed record.
        QVERIFY(changeStoreOnDisk(*window, [](ProfileStore& store) { store.record(1).keys[20] = 4; }));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }

    // A drag across Q, W, E, R and T in game mode paints exactly those keys in the key colour,
    // in one write that one undo takes back.
    void aDragPaintsTheKeysItCrossesAsOneStep() {
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdGameMode);
        // Board preset 4 makes the game key colour 0x00FF00FF, the colour the drag paints with.
        ModalRunner::pushAnswer(answerColour(4));
        click(*window, Dlg::kIdGameKeyColour);
        // The snapshot is taken after the key colour was set, so only the drag's own changes
        // differ below.
        const std::vector<std::uint8_t> before = test::readAll(storeFile());
        CKeyboardPayer& picture = window->keyboardPicture();
        // An unknown name yields QPoint(), the picture's top-left corner, instead of failing.
        const auto centreOf = [&](const char* name) {
            std::string why;
            const std::optional<int> key = keyFromName(name, why);
            return key ? picture.keyRect(*key).center() : QPoint();
        };
        QTest::mousePress(&picture, Qt::LeftButton, Qt::NoModifier, centreOf("Q"));
        // The path runs back over R after T. Crossing a key twice still paints it once, as the
        // count in the undo label confirms.
        for (const char* name : {"W", "E", "R", "T", "R"}) {
            QTest::mouseMove(&picture, centreOf(name));
        }
        QTest::mouseRelease(&picture, Qt::LeftButton, Qt::NoModifier, centreOf("R"));

        const std::vector<std::uint8_t> after = test::readAll(storeFile());
        QCOMPARE(after.size(), before.size());
        // Key numbers of Q, W, E, R, T in the profile's colour table.
        const std::set<int> painted{34, 35, 36, 37, 38};
        // Every one of the 98 colour entries of record 1 is compared. Only the five keys crossed
        // may differ, and the key number is printed for any that breaks the rule.
        for (int key = 0; key < 98; ++key) {
            const std::size_t at = sizeof(ProfileConfig) + 1652 + static_cast<std::size_t>(key) * 4;
            const bool changed = std::memcmp(&before[at], &after[at], 4) != 0;
            QVERIFY2(changed == (painted.count(key) != 0), qPrintable(QString::number(key)));
        }
        QCOMPARE(storedInt(storeFile(), 1, 1652 + 34 * 4), 0x00FF00FF);
        QCOMPARE(picture.keys()[38].color, 0x00FF00FFu);
        // Six moves plus the press touched five distinct keys, and the undo label counts distinct
        // keys.
        QCOMPARE(window->control(Dlg::kIdUndo)->toolTip(), QStringLiteral("Undo: paint 5 keys"));
        click(*window, Dlg::kIdUndo);
        // One undo must restore the whole file byte for byte, not just the five entries.
        QCOMPARE(test::readAll(storeFile()), before);
    }

    void gameViewKeyClickColoursThatKey() {
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdGameMode);
        ModalRunner::pushAnswer(answerColour(4));
        click(*window, Dlg::kIdGameKeyColour);
        QCOMPARE(window->store().current().light.gameKeyColor, 0x00FF00FFu);

        CKeyboardPayer& picture = window->keyboardPicture();
        // Key 52 is the key the other tests assign as A. Its centre is the integer mean of the
        // rectangle's edges.
        const KeyRect a = picture.keys()[52].rect;
        const QPoint inA((a.left + a.right) / 2, (a.top + a.bottom) / 2);
        // The move comes first so the picture has a hover key before the click. The hover index is
        // checked both before and after.
        QTest::mouseMove(&picture, inA);
        QCOMPARE(picture.hoverIndex(), 52);
        QTest::mouseClick(&picture, Qt::LeftButton, Qt::NoModifier, inA);
        QCOMPARE(window->store().current().keyColors[52], 0x00FF00FFu);
        QCOMPARE(picture.keys()[52].color, 0x00FF00FFu);
        QCOMPARE(picture.hoverIndex(), 52); // the frame stays on the key
        QCOMPARE(storedInt(storeFile(), 1, 1652 + 52 * 4), 0x00FF00FF);
    }

    void colourSwatchesShowTheRecordsGameColours() {
        {
            // The store is written and closed in its own scope before the window opens, so the
            // window reads the prepared record 2.
            ProfileStore store(storeFile());
            LightSettings& light = store.record(2).light;
            light.gameMode = 1;
            light.gameKeyColor = 0x00112233;
            light.gameBackColor = 0x00445566;
            QVERIFY(store.writeStore());
        }
        auto window = openWindow();
        QVERIFY(window);
        auto* keySwatch = controlOf<quillLib::CQuillButton>(*window, Dlg::kIdGameKeyColour);
        auto* backSwatch = controlOf<quillLib::CQuillButton>(*window, Dlg::kIdBackColour);
        click(*window, Dlg::kIdProfile2);
        QCOMPARE(keySwatch->fillColour(), 0x00112233u);
        QCOMPARE(backSwatch->fillColour(), 0x00445566u);

        // A preset keeps the colours a key click and the board start from, and the swatches too.
        expectUpload();
        // A preset rewrites the key colours but leaves the game key and background colours the
        // swatches show.
        choose(*window, Dlg::kIdGamePresetList, 1);
        QCOMPARE(keySwatch->fillColour(), 0x00112233u);
        quillLib::ColorRef opened = 0;
        ModalRunner::pushAnswer(answerColour(3, nullptr, &opened));
        click(*window, Dlg::kIdBackColour);
        QCOMPARE(opened, quillLib::ColorRef(0x00445566));
        QCOMPARE(backSwatch->fillColour(), 0x00FFFF00u);
        // Setting the background also sets keyColors[97], the last of the 98 entries the drag test
        // scans.
        QCOMPARE(window->store().current().keyColors[97], 0x00FFFF00u);
        QCOMPARE(storedInt(storeFile(), 2, 1596), 0x00FFFF00); // the background colour
    }

    void factoryResetResetsTheRecordAndSwitchesToEnglish() {
        // Chinese is set both in memory and in config.ini, so the switch to English after the
        // reset is visible in both places.
        setLanguage(0);
        QVERIFY(writeSetting(m_data->path(), "Language", 0));
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdGameMode);
        expectUpload();
        choose(*window, Dlg::kIdGamePresetList, 1);

        // Cancelled: nothing happens.
        QString text;
        unsigned buttons = 0;
        // Rejecting the question must leave the keyboard's reset count at zero and the record
        // unchanged.
        ModalRunner::pushAnswer(answerMessage(&text, &buttons, QDialog::Rejected));
        click(*window, Dlg::kIdFactoryReset);
        // It replaces every profile: Enter, and the focus, are on Cancel.
        QCOMPARE(buttons, CDialogMessagebox::kOverwriteQuestion);
        QCOMPARE(m_keyboard->state().resetCount, 0);

        ModalRunner::pushAnswer(answerMessage(&text, &buttons, QDialog::Accepted));
        click(*window, Dlg::kIdFactoryReset);
        // The reset is polled for, because the count only rises once the keyboard has received the
        // request.
        QTRY_COMPARE(m_keyboard->state().resetCount, 1);
        const ProfileConfig& record = window->store().current();
        QCOMPARE(record.light.gameMode, 0);
        // Key 16 held a colour from preset 1 chosen above. After the reset it is 0, and game mode
        // is off.
        QCOMPARE(record.keyColors[16], 0u);
        QCOMPARE(storedInt(storeFile(), 1, 1576), 2); // speed
        QCOMPARE(storedInt(storeFile(), 1, kGameModeOffset), 0);
        QCOMPARE(window->language(), std::string("en"));
        QTRY_COMPARE(readSetting(m_data->path(), "Language", 0), 1);
        // The label text is looked up again after the switch, so it has to match the English file.
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdApply)->text(), uiTextOf("qx_apply"));
    }

    void profileTabsLoadEachProfile() {
        // Profile 2 in game mode with preset 2, profile 3 with a key assigned and light mode 7.
        {
            ProfileStore store(storeFile());
            store.record(2).light.gameMode = 1;
            store.record(2).light.gamePreset = 2;
            // fillGamePreset writes preset 2's colours into record 2, so the record looks as if
            // the list had been used.
            fillGamePreset(2, store.record(2).keyColors);
            store.record(3).light.lampMode = 7;
            // Key 52 of profile 3 gets assignment 0x0004, which makes it marked in the normal
            // view.
            store.record(3).keys[52] = 0x0004;
            QVERIFY(store.writeStore());
        }
        auto window = openWindow();
        QVERIFY(window);
        auto* modes = controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdLightModeList);
        auto* game = controlOf<quillLib::CQuillCheckButton>(*window, Dlg::kIdGameMode);
        CKeyboardPayer& picture = window->keyboardPicture();

        const QPoint inA = picture.keyRect(52).center();
        QTest::mouseMove(&picture, QPoint(0, 0)); // a move to where the pointer already is is not delivered
        QTest::mouseMove(&picture, inA);
        QCOMPARE(picture.hoverIndex(), 52);
        click(*window, Dlg::kIdProfile2);
        QCOMPARE(picture.hoverIndex(), -1); // the frame does not stay on a key of the profile left
        QCOMPARE(window->store().currentProfile(), 2);
        QVERIFY(game->isChecked());
        QVERIFY(window->control(Dlg::kIdGamePresetList)->isVisible());
        QCOMPARE(controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdGamePresetList)->currentIndex(), 2);
        // Key 16's colour comes from preset 2, written into record 2 above.
        QCOMPARE(picture.keys()[16].color, 0xFFFF00u);

        click(*window, Dlg::kIdProfile3);
        QCOMPARE(window->store().currentProfile(), 3);
        QVERIFY(!game->isChecked());
        QCOMPARE(modes->currentIndex(), 7);
        QVERIFY(picture.keys()[52].marked != 0);
        // In the normal view an assigned key is drawn with colour 255, not with a game colour.
        QCOMPARE(picture.keys()[52].color, 255u);
        QVERIFY(!window->control(Dlg::kIdGamePresetList)->isVisible());

        click(*window, Dlg::kIdProfile1);
        QVERIFY(picture.noneMarked());
        QCOMPARE(m_keyboard->sentReports().size(), 0u); // switching profiles sends nothing
        // The profile tabs form one group, and the group's selected id follows the last tab
        // clicked.
        QCOMPARE(controlOf<quillLib::CQuillTabButton>(*window, Dlg::kIdProfile1)->selectedId(),
                 Dlg::kIdProfile1);
    }

    void failedUploadShowsTheFailureAndTheDialogClosesItself() {
        auto window = openWindow();
        QVERIFY(window);
        // The next two sends to the simulated keyboard fail, so this whole upload fails.
        m_keyboard->failNextSends(2);
        QString shown;
        // The progress dialog runs for real; its text is read once it has closed itself. findChild
        // takes the dialog's first CQuillText.
        ModalRunner::pushAnswer([&shown](QDialog& dialog) {
            const int result = dialog.exec();
            shown = dialog.findChild<quillLib::CQuillText*>()->text();
            return result;
        });
        window->apply();
        QCOMPARE(shown, uiTextOf("qx_msg15"));
        // Nothing is counted as sent, because the failing sends do not reach the keyboard's
        // record.
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
        // The next upload works.
        expectUpload();
        window->apply();
        QVERIFY(m_keyboard->sentReports().size() >= 2);
        // The working upload delivers the full key table of 250 bytes.
        QCOMPARE(m_keyboard->state().keyTable.size(), 250u);
    }

    void languageSwitchRelabelsAndResetsTheLists() {
        auto window = openWindow();
        QVERIFY(window);
        expectUpload();
        choose(*window, Dlg::kIdLightModeList, 5);
        // Switching the language rebuilds the lists, so the mode list falls back to row 0 while
        // the record still holds lamp mode 5.
        window->switchLanguage(kChineseLanguage);
        QTRY_COMPARE(readSetting(m_data->path(), "Language", 1), 0);
        auto* modes = controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdLightModeList);
        QCOMPARE(modes->currentIndex(), 0);
        QCOMPARE(window->store().current().light.lampMode, 5);
        QCOMPARE(modes->itemText(5), QString::fromStdString(lookupText("qx_emLamp_06")));
        // English is switched back before the screenshot, so the saved picture shows English
        // labels.
        window->switchLanguage(kEnglishLanguage);
        guitest::saveScreenshot(*window, QStringLiteral("main_window_english"));
    }

    // The menu lists every language file of the program's folder and the user's, each in its own
    // name; a choice relabels the window, gives it the language's CJK face and is stored.
    void languageMenuOffersEveryFileAndSwitchesToTheChosenOne() {
        test::TempFolder user("user-languages");
        // A user language file with a name and a single key, qx_apply, to test the fallback to
        // English for every other key.
        test::writeText(user / "eo.ini", "[Header]\nName=Esperanto\n[Language]\nqx_apply=Apliki\n");
        const fs::path programLanguages = fs::path(guitest::programFolder().toStdString()) / "Language";
        // The user language folder is set for this test only and put back at its end.
        const fs::path oldUserFolder = userLanguageFolder();
        setUserLanguageFolder(user.path());
        auto window = openWindow();
        QVERIFY(window);
        QStringList offered;
        QString choice;
        // The chooser stands in for the popup menu. It records every offered text and returns the
        // data of the action whose text equals `choice`, or 0 if none matches.
        window->setMenuChooser([&](quillLib::CQuillMenu& menu, const QPoint&) {
            offered.clear();
            int chosen = 0;
            for (const QAction* action : menu.actions()) {
                offered << action->text();
                if (action->text() == choice) {
                    chosen = action->data().toInt();
                }
            }
            return chosen;
        });
        const auto apply = [&] { return controlOf<quillLib::CQuillButton>(*window, Dlg::kIdApply); };
        const auto languageOf = [&] { return readSetting(m_data->path(), settings::kLanguageCode); };

        choice = QStringLiteral("日本語");
        click(*window, Dlg::kIdLanguage);
        // The offered order is not alphabetical by the shown names: Esperanto comes before
        // Español.
        QCOMPARE(offered, QStringList({"Deutsch", "English", "Esperanto", "Español", "Français", "日本語",
                                       "한국어", "Português (Brasil)", "Русский", "简体中文", "繁體中文"}));
        QCOMPARE(window->language(), std::string("ja"));
        QCOMPARE(apply()->text(),
                 QString::fromStdString(lookupTextIn(programLanguages / "ja.ini", "qx_apply")));
        QCOMPARE(apply()->font().family(), QStringLiteral("Noto Serif CJK JP"));
        QTRY_COMPARE(languageOf(), std::string("ja"));
        // The numeric Language setting is 1 for Japanese, as for every language other than
        // simplified Chinese.
        QCOMPARE(readSetting(m_data->path(), "Language", -1), 1);

        choice = QStringLiteral("Esperanto"); // the user's file: the keys it lacks show in English
        click(*window, Dlg::kIdLanguage);
        QCOMPARE(apply()->text(), QStringLiteral("Apliki"));
        // OK has no key in the Esperanto file, so its text comes from english.ini.
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdOk)->text(),
                 QString::fromStdString(lookupTextIn(programLanguages / "english.ini", "qx_ok")));
        // Esperanto has no CJK face of its own and gets the simplified Chinese one, as English
        // does.
        QCOMPARE(apply()->font().family(), QStringLiteral("Noto Serif CJK SC"));
        QTRY_COMPARE(languageOf(), std::string("eo"));

        choice = QStringLiteral("简体中文");
        click(*window, Dlg::kIdLanguage);
        QTRY_COMPARE(readSetting(m_data->path(), "Language", -1), 0);
        // For simplified Chinese the language code setting is empty and the numeric setting
        // returns to 0.
        QTRY_COMPARE(languageOf(), std::string());
        setUserLanguageFolder(oldUserFolder);
    }

    void keyFunctionsReachTheKeyboard() {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(writeMacroTypingA(window->macroFolder() / "typeA.qx"));

        // Key numbers of A, S and D in the key table. Each key takes two bytes in the table sent
        // to the keyboard.
        constexpr int kKeyA = 52, kKeyS = 53, kKeyD = 54;
        assignKey(*window, kKeyA, [](CDialogCurKeyFun& d) {
            guitest::click(guitest::button(d, CDialogCurKeyFun::IdMacro));
            auto* tree = guitest::control<quillLib::CQuillTreeCtrl>(d, CDialogCurKeyFun::IdMacroTree);
            const auto found =
                tree->findItems(QStringLiteral("typeA"), Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            tree->selectItem(found.first());
        });
        assignKey(*window, kKeyS, [](CDialogCurKeyFun& d) {
            guitest::click(guitest::button(d, CDialogCurKeyFun::IdCombination));
            for (int key : {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}) {
                // The native scan code is the evdev code plus 8, the usual offset of X11 key codes
                // over evdev codes. The Qt key is left unknown, so only the scan code names the
                // key.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key + 8, 0, 0);
                // Events go to the dialog's focus widget when it has one, otherwise to the dialog
                // itself.
                QApplication::sendEvent(d.focusWidget() != nullptr ? d.focusWidget() : &d, &press);
            }
        });
        assignKey(*window, kKeyD, [](CDialogCurKeyFun& d) {
            guitest::click(guitest::button(d, CDialogCurKeyFun::IdMultimedia));
            auto* list = guitest::control<quillLib::CQuillComBox>(d, CDialogCurKeyFun::IdMultimediaList);
            list->setCurrentIndex(5);
            emit list->activated(5);
        });
        const ProfileConfig& record = window->store().current();
        // The macro was bound to the first macro slot, whose code 129 is stored for key A.
        QCOMPARE(record.keys[kKeyA], KeyAssignment{129});
        QCOMPARE(record.keys[kKeyS], KeyAssignment{0x04D4});
        QCOMPARE(record.keys[kKeyD], KeyAssignment{0x00F5});
        // After the dialog closes, no key of the picture keeps the hover frame.
        QCOMPARE(window->keyboardPicture().hoverIndex(), -1);
        QVERIFY(window->keyboardPicture().keys()[kKeyS].marked != 0);

        expectUpload();
        click(*window, Dlg::kIdApply);
        const qxsim::SimKeyboardState held = m_keyboard->state();
        QCOMPARE(held.keyTable.size(), 250u);
        QCOMPARE(held.keyTable[2 * kKeyA], std::uint8_t{129});
        // Key S holds 0x04D4 and is sent low byte first: D4, then 04.
        QCOMPARE(held.keyTable[2 * kKeyS], std::uint8_t{0xD4});
        QCOMPARE(held.keyTable[2 * kKeyS + 1], std::uint8_t{0x04});
        QCOMPARE(held.keyTable[2 * kKeyD], std::uint8_t{0xF5});
        // Played once (01, count 00 01), A down at once (04 80 00), A up after 120 ms (04 00 78).
        const SlotBlock expected{0x01, 0x00, 0x01, 0x04, 0x80, 0x00, 0x04, 0x00, 0x78};
        QCOMPARE(held.macroSlots[0], expected);
    }

    void macroEditorOpensOnTheLibrary() {
        auto window = openWindow();
        QVERIFY(window);
        bool editorShown = false;
        // The answer rejects the dialog after noting whether it was the macro editor. Nothing is
        // saved, and nothing may be sent.
        ModalRunner::pushAnswer(ModalRunner::answerWith(QDialog::Rejected, [&](QDialog& dialog) {
            editorShown = dynamic_cast<CDialogEditPage*>(&dialog) != nullptr;
        }));
        click(*window, Dlg::kIdMacroEditor);
        QVERIFY(editorShown);
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
    }

    void lightingIsRestoredAfterARestart() {
        {
            auto window = openWindow();
            QVERIFY(window);
            expectUpload();
            choose(*window, Dlg::kIdLightModeList, 3); // Breathing
            ModalRunner::pushAnswer(answerColour(3));  // cyan
            expectUpload();
            click(*window, Dlg::kIdLightColour);
            auto* brightness = controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdBrightness);
            // Position 0 is stored as brightness 1, as the slider stores its position plus one.
            brightness->setValue(0);
            expectUpload();
            QTest::mouseRelease(brightness, Qt::LeftButton, Qt::NoModifier, brightness->thumbRect().center());
            QTRY_COMPARE(storedInt(storeFile(), 1, kBrightnessOffset), 1);
            // Mode 3, brightness 1, speed 2 (sent as 3), colour number 3.
            QCOMPARE(m_keyboard->state().lightBlock, (std::array<std::uint8_t, 4>{3, 1, 3, 3}));
        }
        // Clearing the reports makes the checks below see only what the second window sends.
        m_keyboard->clearReports();

        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(controlOf<quillLib::CQuillComBox>(*window, Dlg::kIdLightModeList)->currentIndex(), 3);
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdBrightness)->value(), 0);
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdSpeed)->value(), 1);
        QCOMPARE(controlOf<quillLib::CQuillButton>(*window, Dlg::kIdLightColour)->fillColour(), 0xFFFF00u);
        expectUpload();
        click(*window, Dlg::kIdApply);
        QVERIFY(!m_keyboard->sentReports().empty());
        QCOMPARE(m_keyboard->state().lightBlock, (std::array<std::uint8_t, 4>{3, 1, 3, 3}));

        // Unrelated changes write the record back with the user's lighting in it.
        click(*window, Dlg::kIdGameMode);
        click(*window, Dlg::kIdGameMode);
        QCOMPARE(storedInt(storeFile(), 1, kBrightnessOffset), 1);
        QCOMPARE(storedInt(storeFile(), 1, kColorIndexOffset), 3);
        QCOMPARE(storedInt(storeFile(), 1, 1580), 0xFFFF00); // the light colour
    }

    // Stored values run through the same rules in both front ends. Speed 2 is sent as code 3 and
    // speed 1 as 4. An untouched record {0, 0, 0, 0} sends {0, 2, 3, 255}. In the out-of-range
    // row, speed 9, brightness -1 and colour 200 become brightness 2, speed code 3 and colour 1.
    void bothFrontEndsSendTheSameLighting_data() {
        QTest::addColumn<Stored4>("stored"); // lampMode, speed, brightness, colorIndex
        QTest::addColumn<Sent4>("sent");     // mode, brightness, speed code, colour
        using Stored = Stored4;
        using Sent = Sent4;
        QTest::newRow("untouched profile") << Stored{0, 0, 0, 0} << Sent{0, 2, 3, 255};
        QTest::newRow("breathing, dimmest, cyan") << Stored{3, 2, 1, 3} << Sent{3, 1, 3, 3};
        QTest::newRow("slowest, brightest, red") << Stored{7, 1, 4, 0} << Sent{7, 4, 4, 0};
        QTest::newRow("out of range") << Stored{3, 9, -1, 200} << Sent{3, 2, 3, 1};
        // A lamp mode past the list is sent as mode 0 with colour 255, as for the untouched
        // record.
        QTest::newRow("lamp mode past the list") << Stored{40, 1, 4, 5} << Sent{0, 4, 4, 255};
        QTest::newRow("mode without speed") << Stored{4, 1, 3, 2} << Sent{4, 3, 1, 2};
    }

    void bothFrontEndsSendTheSameLighting() {
        QFETCH(Stored4, stored);
        QFETCH(Sent4, sent);
        {
            // The chosen values go straight into record 2, bypassing the window, so out-of-range
            // values reach the store as they are.
            ProfileStore store(storeFile());
            LightSettings& light = store.record(2).light;
            light.lampMode = stored[0];
            light.speed = stored[1];
            light.brightness = stored[2];
            light.colorIndex = stored[3];
            QVERIFY(store.writeStore());
        }
        const std::vector<std::uint8_t> before = test::readAll(storeFile());
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdProfile2);
        // The slider shows the sent brightness minus one, because positions count from 0 and
        // brightness from 1.
        QCOMPARE(controlOf<quillLib::CQuillSlider>(*window, Dlg::kIdBrightness)->value(), sent[1] - 1);
        expectUpload();
        click(*window, Dlg::kIdApply);
        QVERIFY(!m_keyboard->sentReports().empty());
        QCOMPARE(m_keyboard->state().lightBlock, sent);
        QCOMPARE(test::readAll(storeFile()), before); // showing and sending a profile changes nothing

        m_keyboard->clearReports();
        // The command-line front end applies profile 2 from the same program folder and data
        // folder. Its output goes to captured files, and its light block must equal the window's.
        qxkb::CommandLine line;
        line.command = qxkb::Command::Apply;
        line.profile = 2;
        qxtest::CapturedOutput out;
        qxtest::CapturedOutput err;
        QCOMPARE(qxkb::runCommand(line, {guitest::programFolder().toStdString(), m_data->path()}, out.file(),
                                  err.file()),
                 int(qxkb::kExitOk));
        QVERIFY(!m_keyboard->sentReports().empty());
        QCOMPARE(m_keyboard->state().lightBlock, sent);
    }

    void macroSlotsOfAMovedFolderAreFoundAndMissingOnesReported() {
        // Slot 1 was bound in a program folder that has moved since; slot 2's file is gone.
        Macro macro;
        macro.loopMode = MacroLoopMode::Count;
        macro.loopCount = 2;
        macro.events = {eventFromKey(keyWordFromEvdev(KEY_B), true),
                        eventFromKey(keyWordFromEvdev(KEY_B), false)};
        // The macro file is placed in a work subfolder of the current library, where slot 0's old
        // path ends.
        fs::create_directories(macroLibraryIn(m_data->path()) / "work");
        QVERIFY(writeMacroFile(macro, macroLibraryIn(m_data->path()) / "work" / "b.qx"));
        const std::string gone = (macroLibraryIn(m_data->path()) / "gone.qx").string();
        {
            ProfileStore store(storeFile());
            ProfileConfig& record = store.record(1);
            record.keys[52] = 129;
            record.keys[53] = 130;
            for (const auto& [slot, path] :
                 {std::pair<int, std::string>{0,
                                              "/home/before/QXKeyboardDriver/root/KeyboardNum61/work/b.qx"},
                  std::pair<int, std::string>{1, gone}}) {
                record.macroSlots[slot].code = 129 + slot;
                std::copy(path.begin(), path.end(), record.macroSlots[slot].path.begin());
            }
            QVERIFY(store.writeStore());
        }
        auto window = openWindow();
        QVERIFY(window);
        QString shown;
        // Two dialogs are answered in order. First the progress dialog runs for real and its text
        // is read. Then the message box is captured and closed with OK.
        ModalRunner::pushAnswer([&shown](QDialog& dialog) {
            const int result = dialog.exec();
            shown = dialog.findChild<quillLib::CQuillText*>()->text();
            guitest::saveScreenshot(dialog, QStringLiteral("progress_macro_sent_empty"));
            return result;
        });
        QString text;
        unsigned buttons = 0;
        ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog& dialog) {
            auto& box = dynamic_cast<CDialogMessagebox&>(dialog);
            text = box.messageText();
            buttons = box.buttonSet();
            guitest::saveScreenshot(box, QStringLiteral("main_window_macro_sent_empty"));
            guitest::click(guitest::button(box, CDialogMessagebox::IdOk));
        }));
        click(*window, Dlg::kIdApply);
        QCOMPARE(shown, uiTextOf("qx_upload_macroempty"));
        QCOMPARE(buttons, CDialogMessagebox::kNotice);
        // The message names the missing file by its file name after the text.
        QCOMPARE(text, uiTextOf("qx_msg_macroempty") + QStringLiteral(" gone.qx"));
        const qxsim::SimKeyboardState held = m_keyboard->state();
        // Slot 0 holds the moved macro: first byte 01, count 00 02 for loopCount 2, then its two
        // events. The missing slot 1 is sent as zeros.
        const std::array<std::uint8_t, 9> packed{0x01, 0x00, 0x02, 0x05, 0x80, 0x00, 0x05, 0x00, 0x00};
        QVERIFY(std::equal(packed.begin(), packed.end(), held.macroSlots[0].begin()));
        QVERIFY(std::all_of(held.macroSlots[1].begin(), held.macroSlots[1].end(),
                            [](std::uint8_t b) { return b == 0; }));
    }

    void minimiseWithoutANotificationAreaKeepsTheWindowReachable() {
        // The offscreen desktop has no notification area, as many desktops have none: hiding the
        // window there would leave the user no way back to it.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto window = openWindow();
        QVERIFY(window);
        // With no notification area, minimising keeps the window visible and only minimises it.
        click(*window, Dlg::kIdMinimise);
        QVERIFY(window->isVisible());
        QVERIFY(window->isMinimized());
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
    }

    void cancelEndsWithoutWritingOrSending() {
        auto window = openWindow();
        QVERIFY(window);
        click(*window, Dlg::kIdGameMode);
        // The snapshot follows the game-mode click, whose write has already happened, so any
        // change by Cancel would show.
        const auto before = test::readAll(storeFile());
        click(*window, Dlg::kIdCancel);
        QVERIFY(!window->isVisible());
        // Cancel ends the dialog with Rejected, the same result a rejected QDialog reports.
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QCOMPARE(test::readAll(storeFile()), before);
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
    }

    // Another program fills the five macro slots while the key-function dialog is open: the macro
    // chosen there is refused with its reason, the one qxkb prints, and nothing is changed.
    void aMacroRefusedMeanwhileSaysWhy() {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(writeMacroTypingA(window->macroFolder() / "sixth.qx"));
        std::vector<std::uint8_t> filled;
        QString text;
        unsigned buttons = 0;
        constexpr int kKeyA = 52;
        assignKey(*window, kKeyA, [&](CDialogCurKeyFun& d) {
            guitest::click(guitest::button(d, CDialogCurKeyFun::IdMacro));
            auto* tree = guitest::control<quillLib::CQuillTreeCtrl>(d, CDialogCurKeyFun::IdMacroTree);
            const auto found =
                tree->findItems(QStringLiteral("sixth"), Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            tree->selectItem(found.first());
            // A second ProfileStore stands for the other program and fills all macro slots while
            // the key-function dialog is still open.
            ProfileStore other(storeFile());
            ProfileConfig& record = other.record(1);
            for (int slot = 0; slot < kMacroSlotCount; ++slot) {
                record.keys[static_cast<std::size_t>(slot)] = static_cast<KeyAssignment>(129 + slot);
                record.macroSlots[static_cast<std::size_t>(slot)] = {
                    .code = 129 + slot, .path = {'/', 'm', static_cast<char>('a' + slot)}};
            }
            QVERIFY(other.writeStore());
            filled = test::readAll(storeFile());
            // This answer is queued from inside the dialog, so it is waiting for the refusal box
            // that appears after OK.
            ModalRunner::pushAnswer(answerMessage(&text, &buttons, QDialog::Accepted));
        });
        QCOMPARE(text, uiTextOf("qx_refused_slotsfull"));
        QCOMPARE(buttons, CDialogMessagebox::kNotice);
        // The refused macro leaves key A unassigned, and the file keeps exactly what the other
        // program wrote.
        QCOMPARE(window->store().current().keys[kKeyA], KeyAssignment{0});
        QCOMPARE(test::readAll(storeFile()), filled);
    }

private:
    /// Clicks key `key` on the picture and answers the key-function dialog with `choose` and OK.
    static void assignKey(Dlg& window, int key, std::function<void(CDialogCurKeyFun&)> choose) {
        // The answer is pushed before the click, because the click opens the key-function dialog
        // modally. Inside it, `choose` runs and then OK is clicked.
        ModalRunner::pushAnswer(ModalRunner::interact([choose = std::move(choose)](QDialog& dialog) {
            auto& keyFunction = dynamic_cast<CDialogCurKeyFun&>(dialog);
            choose(keyFunction);
            guitest::click(guitest::button(keyFunction, CDialogCurKeyFun::IdOk));
        }));
        CKeyboardPayer& picture = window.keyboardPicture();
        const QPoint centre = picture.keyRect(key).center();
        QTest::mouseMove(&picture, QPoint(0, 0)); // a move to where the pointer already is is not delivered
        QTest::mouseMove(&picture, centre);
        // The move to the centre comes before the click, so the picture has a hover key when it is
        // clicked.
        QTest::mouseClick(&picture, Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Looks the key up in the language currently loaded and returns it as a QString for comparing
    // with labels and messages.
    static QString uiTextOf(const char* key) { return QString::fromStdString(lookupText(key)); }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
