// The program's windows without a mouse: the Tab order of every window, Escape as Cancel, the
// keyboard picture's current key, and a key assignment from the first Tab to the keyboard.
#include "CQuillEditEx.h"
#include "CQuillListBoxST.h"
#include "CQuillTreeCtrl.h"
#include "CWidgetBase.h"
#include "FocusMark.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "gui/device/CDialogKeyboardAccess.h"
#include "gui/device/KeyboardStatusLine.h"
#include "gui/dialogs/CDialogColorBoard.h"
#include "gui/dialogs/CDialogInputBox.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/keyboard/CKeyboardPayer.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <linux/input-event-codes.h>
#include <memory>

using namespace qx;
using Dlg = CQXKeyboardDriverDlg;

namespace {

constexpr int kNoId = -1;
/// Key numbers of the picture's table.
constexpr int kEsc = 0;
constexpr int kF1 = 1;
constexpr int kKeyA = 52;

/// The control id of a focusable control (kNoId for a plain Qt one).
int idOf(QWidget* widget) {
    if (widget == nullptr) {
        return kNoId - 1;
    }
    if (const quillLib::CWidgetBase* skinned = quillLib::CWidgetBase::of(widget)) {
        return skinned->controlId();
    }
    if (auto* edit = qobject_cast<quillLib::CQuillEditEx*>(widget)) {
        return edit->controlId();
    }
    if (auto* tree = qobject_cast<quillLib::CQuillTreeCtrl*>(widget)) {
        return tree->controlId();
    }
    if (auto* list = qobject_cast<quillLib::CQuillListBoxST*>(widget)) {
        return list->controlId();
    }
    return kNoId;
}

bool activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

/// Ids met by pressing `key` from the focused control until the focus is back on it.
QList<int> walk(QWidget& window, Qt::Key key) {
    QList<int> ids;
    QWidget* start = window.focusWidget();
    QWidget* at = start;
    do {
        ids << idOf(at);
        QTest::keyClick(at, key);
        at = window.focusWidget();
    } while (at != start && ids.size() < 60);
    return ids;
}

/// The controls of a window that Tab should reach: shown, enabled, taking the focus by Tab, and of
/// a group of radio buttons the checked one.
QSet<int> tabStops(QWidget& window) {
    QSet<int> ids;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0 &&
            child->window() == &window && child->focusProxy() == nullptr && child->isWindow() == false &&
            qobject_cast<QWidget*>(child->parent()) == &window) {
            auto* button = qobject_cast<QAbstractButton*>(child);
            if (button != nullptr && button->autoExclusive() && !button->isChecked()) {
                continue;
            }
            ids << idOf(child);
        }
    }
    return ids;
}

/// Opens a dialog of one kind, shown; the holder keeps whatever it needs alive.
using OpenDialog = std::function<std::shared_ptr<QDialog>()>;

template <typename T, typename Setup> OpenDialog opener(Setup setup) {
    return [setup] {
        auto dialog = std::make_shared<T>();
        setup(*dialog);
        dialog->show();
        return std::static_pointer_cast<QDialog>(dialog);
    };
}

/// The macro editor on a library of its own, with one macro.
OpenDialog macroEditor() {
    return [] {
        struct Editor {
            test::TempFolder folder{"keyboard_use"};
            LOGGER::CLogger log{folder.path() / "log", "editor.log"};
            std::unique_ptr<CDialogEditPage> page;
        };
        auto editor = std::make_shared<Editor>();
        std::filesystem::create_directories(editor->folder.path() / "root");
        editor->page =
            std::make_unique<CDialogEditPage>(editor->folder.path() / "root", nullptr, editor->log);
        editor->page->show();
        // The dialog lives as long as the folder and log it uses.
        return std::shared_ptr<QDialog>(editor, editor->page.get());
    };
}

} // namespace

Q_DECLARE_METATYPE(OpenDialog)

class TestKeyboardUse : public guitest::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { startFixture(); }
    void init() { prepareTest("keyboard_use"); }
    void cleanup() { finishTest(); }

    // --- Tab order --------------------------------------------------------------------------------

    void mainWindowTabOrder_data() {
        QTest::addColumn<bool>("gameMode");
        QTest::newRow("normal view") << false;
        QTest::newRow("game mode") << true;
    }
    void mainWindowTabOrder() {
        QFETCH(bool, gameMode);
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(activate(*window));
        if (gameMode) {
            guitest::click(window->control(Dlg::kIdGameMode));
        }
        // Reading order: title bar, the left column top to bottom, the picture and the line under
        // it, the buttons along the bottom; the controls hidden or disabled in this state (Undo
        // and Redo with nothing to take back or make again) are left out.
        const QList<int> reading{
            Dlg::kIdLanguage,       Dlg::kIdMinimise,      Dlg::kIdClose,
            Dlg::kIdProfile1,       Dlg::kIdProfile2,      Dlg::kIdProfile3,
            Dlg::kIdMacroEditor,    Dlg::kIdLightModeList, Dlg::kIdLightColour,
            Dlg::kIdBrightness,     Dlg::kIdSpeed,         Dlg::kIdGameMode,
            Dlg::kIdGamePresetList, Dlg::kIdGameKeyColour, Dlg::kIdBackColour,
            Dlg::kIdFactoryReset,   Dlg::kIdKeyboard,      KeyboardStatusLine::kHelpButtonId,
            Dlg::kIdUndo,           Dlg::kIdRedo,          Dlg::kIdCancel,
            Dlg::kIdApply};
        QList<int> expected;
        for (int id : reading) {
            QWidget* control = window->control(id);
            QVERIFY2(control != nullptr, qPrintable(QString::number(id)));
            if (control->isVisible() && control->isEnabled()) {
                expected << id;
            }
        }
        QCOMPARE(idOf(window->focusWidget()), int(Dlg::kIdProfile1)); // where the window opens
        window->control(expected.first())->setFocus(Qt::TabFocusReason);
        QCOMPARE(walk(*window, Qt::Key_Tab), expected);
        QCOMPARE(QSet<int>(expected.begin(), expected.end()), tabStops(*window));
        QList<int> backwards{expected.first()};
        for (auto it = expected.rbegin(); it != expected.rend() - 1; ++it) {
            backwards << *it;
        }
        QCOMPARE(walk(*window, Qt::Key_Backtab), backwards);
    }

    void dialogTabOrder_data() {
        QTest::addColumn<OpenDialog>("open");
        QTest::addColumn<int>("opensOn");
        QTest::addColumn<QList<int>>("expected"); // reading order
        QTest::newRow("key-function dialog")
            << opener<CDialogCurKeyFun>([](CDialogCurKeyFun&) {}) << int(CDialogCurKeyFun::IdCombination)
            << QList<int>{CDialogCurKeyFun::IdBack,        CDialogCurKeyFun::IdReset,
                          CDialogCurKeyFun::IdCombination, CDialogCurKeyFun::IdMacro,
                          CDialogCurKeyFun::IdMultimedia,  CDialogCurKeyFun::IdOk,
                          CDialogCurKeyFun::IdCancel};
        QTest::newRow("message box, question")
            << opener<CDialogMessagebox>([](CDialogMessagebox& box) {
                   box.setMessage(QStringLiteral("Sure?"), CDialogMessagebox::kQuestion);
               })
            << int(CDialogSmallBox::IdOk)
            << QList<int>{CDialogSmallBox::IdClose, CDialogSmallBox::IdOk, CDialogSmallBox::IdCancel};
        // Where OK would replace something of the user's, the box opens on the safe choice.
        QTest::newRow("message box, overwriting question")
            << opener<CDialogMessagebox>([](CDialogMessagebox& box) {
                   box.setMessage(QStringLiteral("Replace it?"), CDialogMessagebox::kOverwriteQuestion);
               })
            << int(CDialogSmallBox::IdCancel)
            << QList<int>{CDialogSmallBox::IdClose, CDialogSmallBox::IdOk, CDialogSmallBox::IdCancel};
        QTest::newRow("message box, notice") << opener<CDialogMessagebox>([](CDialogMessagebox& box) {
            box.setMessage(QStringLiteral("Done."), CDialogMessagebox::kNotice);
        }) << int(CDialogSmallBox::IdOk) << QList<int>{CDialogSmallBox::IdClose, CDialogSmallBox::IdOk};
        QTest::newRow("input box") << opener<CDialogInputBox>([](CDialogInputBox&) {})
                                   << int(CDialogInputBox::IdEdit)
                                   << QList<int>{CDialogSmallBox::IdClose, CDialogInputBox::IdEdit,
                                                 CDialogSmallBox::IdOk, CDialogSmallBox::IdCancel};
        QList<int> colourBoard;
        for (int i = 0; i < CDialogColorBoard::kPresetCount; ++i) {
            colourBoard << CDialogColorBoard::IdFirstPreset + i;
        }
        colourBoard << CDialogColorBoard::IdRedValue << CDialogColorBoard::IdRedValue + 1
                    << CDialogColorBoard::IdRedValue + 2 << CDialogColorBoard::IdOk
                    << CDialogColorBoard::IdCancel;
        QTest::newRow("colour board") << opener<CDialogColorBoard>([](CDialogColorBoard&) {})
                                      << int(CDialogColorBoard::IdFirstPreset) << colourBoard;
        QTest::newRow("keyboard access")
            << opener<CDialogKeyboardAccess>([](CDialogKeyboardAccess&) {})
            << int(CDialogKeyboardAccess::IdOk)
            << QList<int>{CDialogKeyboardAccess::IdClose, kNoId, CDialogKeyboardAccess::IdCopy,
                          CDialogKeyboardAccess::IdOk};
        // Of the two repeat radio buttons Tab stops at the checked one; the arrows go between them.
        QTest::newRow("macro editor")
            << macroEditor() << int(CDialogEditPage::IdTree)
            << QList<int>{CDialogEditPage::IdClose,        CDialogEditPage::IdTree,
                          CDialogEditPage::IdKeyList,      CDialogEditPage::IdRecord,
                          CDialogEditPage::IdAutoDelay,    CDialogEditPage::IdLoopStop,
                          CDialogEditPage::IdEventList,    CDialogEditPage::IdNewMacro,
                          CDialogEditPage::IdDeleteMacro,  CDialogEditPage::IdNewFolder,
                          CDialogEditPage::IdDeleteFolder, CDialogEditPage::IdImport,
                          CDialogEditPage::IdExport};
    }
    void dialogTabOrder() {
        QFETCH(OpenDialog, open);
        QFETCH(int, opensOn);
        QFETCH(QList<int>, expected);
        const std::shared_ptr<QDialog> dialog = open();
        QVERIFY(activate(*dialog));
        QCOMPARE(idOf(dialog->focusWidget()), opensOn); // where Enter or a key first goes
        // Tab goes round in reading order from there.
        const qsizetype at = expected.indexOf(opensOn);
        QCOMPARE(walk(*dialog, Qt::Key_Tab), expected.mid(at) + expected.mid(0, at));
        QCOMPARE(QSet<int>(expected.begin(), expected.end()), tabStops(*dialog));
    }

    // --- Escape -----------------------------------------------------------------------------------

    void escapeClosesDialogsAsCancel_data() {
        QTest::addColumn<OpenDialog>("open");
        QTest::newRow("key-function dialog") << opener<CDialogCurKeyFun>([](CDialogCurKeyFun&) {});
        QTest::newRow("message box") << opener<CDialogMessagebox>([](CDialogMessagebox& box) {
            box.setMessage(QStringLiteral("Sure?"), CDialogMessagebox::kQuestion);
        });
        QTest::newRow("input box") << opener<CDialogInputBox>([](CDialogInputBox&) {});
        QTest::newRow("input box, key mode, after the key")
            << opener<CDialogInputBox>([](CDialogInputBox& box) { box.setCaptureKey(true); });
        QTest::newRow("colour board") << opener<CDialogColorBoard>([](CDialogColorBoard&) {});
        QTest::newRow("keyboard access") << opener<CDialogKeyboardAccess>([](CDialogKeyboardAccess&) {});
        QTest::newRow("macro editor") << macroEditor();
    }
    void escapeClosesDialogsAsCancel() {
        QFETCH(OpenDialog, open);
        const std::shared_ptr<QDialog> dialog = open();
        QVERIFY(activate(*dialog));
        if (auto* input = qobject_cast<CDialogInputBox*>(dialog.get()); input && input->captureKeyMode()) {
            // Escape is a key to capture until the captured key is let go.
            sendEvdev(dialog->focusWidget(), KEY_ESC, true);
            QVERIFY(dialog->isVisible());
            sendEvdev(dialog->focusWidget(), KEY_ESC, false);
            QCOMPARE(idOf(dialog->focusWidget()), int(CDialogSmallBox::IdOk));
        }
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void escapeLeavesTheMainWindowOpen() {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(activate(*window));
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
    }

    // --- The keyboard picture ---------------------------------------------------------------------

    void pictureCurrentKeyFollowsTheArrows() {
        QWidget holder;
        auto* picture = new CKeyboardPayer(&holder);
        picture->resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        auto* other = new QWidget(&holder);
        other->setFocusPolicy(Qt::TabFocus);
        holder.show();
        QVERIFY(activate(holder));
        picture->setFocus(Qt::TabFocusReason);
        QCOMPARE(picture->currentKey(), kEsc); // focus brings the first key
        QSignalSpy moves(picture, &CKeyboardPayer::currentKeyChanged);
        const struct {
            Qt::Key key;
            int current;
        } steps[] = {{Qt::Key_Right, kF1}, {Qt::Key_Left, kEsc}, {Qt::Key_Left, kEsc},   {Qt::Key_Down, 15},
                     {Qt::Key_Down, 33},   {Qt::Key_Down, 51},   {Qt::Key_Right, kKeyA}, {Qt::Key_Up, 34}};
        for (const auto& step : steps) {
            QTest::keyClick(picture, step.key);
            QCOMPARE(picture->currentKey(), step.current);
        }
        QCOMPARE(moves.size(), 7); // the Left that stays moves nothing
        QCOMPARE(picture->keys()[15].nameView(), std::string_view("`"));
        QCOMPARE(picture->keys()[51].nameView(), std::string_view("Caps"));

        // The mark is drawn around the current key while the picture has the focus only.
        const QRect key = picture->keyRect(picture->currentKey());
        const QRgb mark = quillLib::toQColor(quillLib::kFocusMarkColour).rgb();
        const auto marked = [&] {
            const QImage shot = picture->grab().toImage();
            return (shot.pixel(key.center().x(), key.top() - 2) & 0xFFFFFF) == (mark & 0xFFFFFF);
        };
        QVERIFY(marked());
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!marked());
        QCOMPARE(picture->currentKey(), 34); // the picture keeps its place for the next visit
    }

    void pictureEnterAndSpaceActAsAClick() {
        QWidget holder;
        auto* picture = new CKeyboardPayer(&holder);
        picture->resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        holder.show();
        QVERIFY(activate(holder));
        QSignalSpy clicks(picture, &CKeyboardPayer::clickedId);
        picture->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picture, Qt::Key_Right);
        QTest::keyClick(picture, Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), int(CKeyboardPayer::kControlId));
        QCOMPARE(picture->clickedKey(), kF1);
        picture->activateKey(kKeyA); // what pressing an accessible key does
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(picture->clickedKey(), kKeyA);
        QCOMPARE(picture->currentKey(), kKeyA);
        QTest::keyClick(picture, Qt::Key_Space);
        QCOMPARE(clicks.size(), 3);
        picture->activateKey(63); // not on the picture: no click
        QCOMPARE(clicks.size(), 3);
    }

    void gameModeEnterColoursTheCurrentKey() {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(activate(*window));
        guitest::click(window->control(Dlg::kIdGameMode));
        QVERIFY(changeStoreOnDisk(*window, [](ProfileStore& store) {
            store.record(1).light.gameKeyColor = 0x00FF00FF; // the window shows profile 1
        }));
        CKeyboardPayer& picture = window->keyboardPicture();
        QVERIFY(window->store().current().keyColors[kF1] != 0x00FF00FFu);
        picture.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&picture, Qt::Key_Right);
        QTest::keyClick(&picture, Qt::Key_Enter);
        const ProfileConfig& record = window->store().current();
        QCOMPARE(record.keyColors[kF1], 0x00FF00FFu);
        QCOMPARE(picture.keys()[kF1].color, 0x00FF00FFu);
    }

    // --- Keys only, from the first Tab to the keyboard --------------------------------------------

    void keyAssignmentWithTheKeyboardOnly() {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(activate(*window));
        const auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        // Tab to the picture, arrows to A.
        for (int i = 0; i < 30 && QApplication::focusWidget() != &window->keyboardPicture(); ++i) {
            press(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&window->keyboardPicture()));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
            press(key);
        }
        QCOMPARE(window->keyboardPicture().currentKey(), kKeyA);
        // Enter opens the key-function dialog: Space on Key combination, Ctrl+Shift+A, Enter on OK.
        bool dialogSeen = false;
        ModalRunner::pushAnswer(ModalRunner::interact([&dialogSeen](QDialog& dialog) {
            dialogSeen = true;
            QVERIFY(activate(dialog));
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
            for (int key : {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}) {
                sendEvdev(dialog.focusWidget(), static_cast<std::uint32_t>(key), true);
            }
            for (int key : {KEY_A, KEY_LEFTSHIFT, KEY_LEFTCTRL}) {
                sendEvdev(dialog.focusWidget(), static_cast<std::uint32_t>(key), false);
            }
            QCOMPARE(idOf(dialog.focusWidget()), int(CDialogCurKeyFun::IdOk));
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        }));
        press(Qt::Key_Return);
        QVERIFY(dialogSeen);
        QCOMPARE(window->store().current().keys[kKeyA], KeyAssignment{0x04D4});
        // Back on the picture; Tab to Apply, Enter.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&window->keyboardPicture()));
        for (int i = 0; i < 5 && idOf(QApplication::focusWidget()) != Dlg::kIdApply; ++i) {
            press(Qt::Key_Tab);
        }
        QCOMPARE(idOf(QApplication::focusWidget()), int(Dlg::kIdApply));
        m_keyboard->clearReports();
        ModalRunner::pushAnswer(ModalRunner::execForReal());
        press(Qt::Key_Return); // the upload runs in the progress window until it closes
        QVERIFY(!m_keyboard->sentReports().empty());
        QCOMPARE(m_keyboard->state().keyTable.size(), 250u);
        QCOMPARE(m_keyboard->state().keyTable[2 * kKeyA], std::uint8_t{0xD4});
        QCOMPARE(m_keyboard->state().keyTable[2 * kKeyA + 1], std::uint8_t{0x04});
    }

private:
    /// A key press or release as X11 and Wayland deliver it (hardware code = evdev code + 8).
    static void sendEvdev(QWidget* target, std::uint32_t evdev, bool down) {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                        evdev + 8, 0, 0);
        QApplication::sendEvent(target, &event);
    }
};

QTEST_MAIN(TestKeyboardUse)
#include "KeyboardUseTest.moc"
