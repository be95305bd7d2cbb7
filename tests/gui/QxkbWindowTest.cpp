// The window and qxkb on one profile store: the same changes give the same bytes whichever front
// end made them, and a store qxkb changes while the window runs shows in the window at once.

#include "CQuillComBox.h"
#include "CQuillImageButton.h"
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "TempFolder.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/keyboard/CKeyboardPayer.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <linux/input-event-codes.h>

using namespace qx;
namespace fs = std::filesystem;
using Dlg = CQXKeyboardDriverDlg;

namespace {

/// Runs `qxkb ARGS...` on `data` as main() does, with --no-apply unless `apply` is set (for the
/// commands that take no such option); its exit status.
int qxkbOn(const fs::path& data, std::vector<const char*> args, bool apply = false) {
    args.insert(args.begin(), "qxkb");
    if (!apply) {
        args.push_back("--no-apply");
    }
    qxkb::CommandLine line;
    std::string error;
    if (!qxkb::parseCommandLine(static_cast<int>(args.size()), args.data(), line, error)) {
        qWarning("%s", error.c_str());
        return qxkb::kExitUsage;
    }
    qxtest::CapturedOutput out;
    qxtest::CapturedOutput err;
    const int status =
        qxkb::runCommand(line, {guitest::programFolder().toStdString(), data}, out.file(), err.file());
    if (status != qxkb::kExitOk) {
        qWarning("%s", err.text().c_str());
    }
    return status;
}

/// Chooses a row of the window's light-mode list as the user does; the upload it starts runs.
void chooseLightRow(Dlg& window, int row) {
    auto* modes = qobject_cast<quillLib::CQuillComBox*>(window.control(Dlg::kIdLightModeList));
    QVERIFY(modes != nullptr);
    ModalRunner::pushAnswer(ModalRunner::execForReal());
    modes->setCurrentIndex(row);
    emit modes->activated(row);
}

} // namespace

class QxkbWindowTest : public guitest::MainWindowFixture {
    Q_OBJECT

    fs::path storeFile() const { return m_data->path() / "QXKeyboard_Config.dll"; }

private slots:
    void initTestCase() { startFixture(); }
    void init() { prepareTest("qxkbwindow"); }
    void cleanup() { finishTest(); }

    void theWindowAndTheCommandStoreTheSameBytes() {
        auto window = openWindow();
        QVERIFY(window);
        // The window: light mode row 12 from the list, then Ctrl + Shift + A on key S captured
        // from the physical keys in the key-function dialog.
        chooseLightRow(*window, 12);
        ModalRunner::pushAnswer(ModalRunner::interact([](QDialog& dialog) {
            auto& keyFunction = dynamic_cast<CDialogCurKeyFun&>(dialog);
            guitest::click(guitest::button(keyFunction, CDialogCurKeyFun::IdCombination));
            for (int key : {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key + 8, 0, 0);
                QApplication::sendEvent(
                    keyFunction.focusWidget() != nullptr ? keyFunction.focusWidget() : &dialog, &press);
            }
            guitest::click(guitest::button(keyFunction, CDialogCurKeyFun::IdOk));
        }));
        constexpr int kKeyS = 53;
        CKeyboardPayer& picture = window->keyboardPicture();
        const QPoint centre = picture.keyRect(kKeyS).center();
        QTest::mouseMove(&picture, QPoint(0, 0));
        QTest::mouseMove(&picture, centre);
        QTest::mouseClick(&picture, Qt::LeftButton, Qt::NoModifier, centre);
        const std::vector<std::uint8_t> fromWindow = test::readAll(storeFile());
        QCOMPARE(window->store().current().keys[kKeyS], KeyAssignment{0x04D4});

        // qxkb: the same two changes, by name, in a data folder of its own.
        test::TempFolder other("qxkbwindow-cli");
        QCOMPARE(qxkbOn(other.path(), {"light", "colour-sweep"}), int(qxkb::kExitOk));
        QCOMPARE(qxkbOn(other.path(), {"assign", "S", "Ctrl+Shift+A"}), int(qxkb::kExitOk));
        QCOMPARE(test::readAll(other.path() / "QXKeyboard_Config.dll"), fromWindow);
    }

    // The factory reset: the window's button and `qxkb reset` leave the same bytes (the keyboard
    // reset, then the profile's record), after the same change before it.
    void theFactoryResetStoresTheSameBytesInBoth() {
        auto window = openWindow();
        QVERIFY(window);
        chooseLightRow(*window, 12);
        const std::vector<std::uint8_t> changed = test::readAll(storeFile());
        ModalRunner::pushAnswer(ModalRunner::answerWith(QDialog::Accepted));
        guitest::click(window->control(Dlg::kIdFactoryReset));
        QTRY_COMPARE(m_keyboard->state().resetCount, 1);
        QTRY_VERIFY(test::readAll(storeFile()) != changed);
        const std::vector<std::uint8_t> fromWindow = test::readAll(storeFile());

        test::TempFolder other("qxkbwindow-cli");
        QCOMPARE(qxkbOn(other.path(), {"light", "colour-sweep"}), int(qxkb::kExitOk));
        QCOMPARE(test::readAll(other.path() / "QXKeyboard_Config.dll"), changed);
        QCOMPARE(qxkbOn(other.path(), {"reset"}, true), int(qxkb::kExitOk));
        QCOMPARE(m_keyboard->state().resetCount, 2);
        QCOMPARE(test::readAll(other.path() / "QXKeyboard_Config.dll"), fromWindow);
    }

    void aStoreChangedByQxkbShowsInTheWindow() {
        auto window = openWindow();
        QVERIFY(window);
        auto* modes = qobject_cast<quillLib::CQuillComBox*>(window->control(Dlg::kIdLightModeList));
        QVERIFY(modes != nullptr);
        QCOMPARE(modes->currentIndex(), 0);
        QCOMPARE(qxkbOn(m_data->path(), {"light", "rainbow-static", "--brightness", "4"}),
                 int(qxkb::kExitOk));
        QTRY_COMPARE(modes->currentIndex(), 8);
        QCOMPARE(window->store().current().light.brightness, 4);
        // Row 8 has neither speed nor colour: the window shows it so.
        QVERIFY(!window->control(Dlg::kIdSpeed)->isVisible());

        QCOMPARE(qxkbOn(m_data->path(), {"game", "on", "-p", "1"}), int(qxkb::kExitOk));
        QTRY_VERIFY(window->control(Dlg::kIdGamePresetList)->isVisible());
        QCOMPARE(window->store().current().light.gameMode, 1);
        guitest::saveScreenshot(*window, QStringLiteral("main_window_after_qxkb_game_on"));

        // Another profile's change leaves the shown profile shown.
        QCOMPARE(qxkbOn(m_data->path(), {"light", "snake", "-p", "3"}), int(qxkb::kExitOk));
        QTRY_COMPARE(window->store().record(3).light.lampMode, 11);
        QCOMPARE(window->store().currentProfile(), 1);
        QCOMPARE(modes->currentIndex(), 8);
    }
};

QTEST_MAIN(QxkbWindowTest)
#include "QxkbWindowTest.moc"
