// The key-function dialog as the main window runs it: through ModalRunner, with key presses that
// carry real Linux key codes, and its result stored with ProfileEditor::assignKey.
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "GuiTestSupport.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/keyboard/LinuxKeyCodes.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileStore.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <linux/input-event-codes.h>

using namespace qx;
using guitest::button;
using guitest::click;
using guitest::control;

namespace {

/// The question the reset button asks, as the English language file words it.
const QString kResetQuestion = QStringLiteral("Restore this key to its default function?");

// QKeyEvent carries the hardware code that X11 and Wayland give, so each evdev number from
// linux/input-event-codes.h is sent as that number plus this offset. For example, KEY_A is 30
// there and goes out as 38.
constexpr std::uint32_t kXkbOffset = 8;
/// Marks a key of a press list as an auto-repeated press.
constexpr int kRepeat = 0x10000;
/// Marks a key of a press list as a release.
constexpr int kUp = 0x20000;
/// Key number of A; any key would do.
constexpr int kKeyA = 52;
// Screen area given to setScreenArea by the tests that need a fixed size. With this area,
// scalesToTheScreen expects a dialog of 1152x728.
const QSize kFullHd(1920, 1040);

// Reads the key edit, which lists the captured combination as key names joined by " + ". The
// result is compared with namesOf().
QString editText(CDialogCurKeyFun& d) {
    return control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit)->text();
}

/// Key presses as X11 and Wayland deliver them (hardware code = evdev code + 8), sent to whatever
/// has the focus in the dialog. kRepeat marks an auto-repeated press, kUp a release.
void pressKeys(CDialogCurKeyFun& d, const QList<int>& keys) {
    // Each entry is one key event, sent in list order. Order matters, because the dialog's capture
    // depends on which keys are held at each press.
    for (int key : keys) {
        // Masks off both flag bits to leave the bare evdev code. For example, KEY_A | kUp becomes
        // KEY_A again, and the flags only choose the event type and the auto-repeat bit.
        const auto evdev = static_cast<std::uint32_t>(key & ~(kRepeat | kUp));
        // The Qt key is left unknown, and there are no modifiers or text, so the dialog can only
        // tell keys apart by the native scan code. A release also keeps the code, so it can be
        // matched to its press.
        QKeyEvent press((key & kUp) != 0 ? QEvent::KeyRelease : QEvent::KeyPress, Qt::Key_unknown,
                        Qt::NoModifier, evdev + kXkbOffset, 0, 0, QString(), (key & kRepeat) != 0);
        // Keys go where a real keyboard would send them: to the focused child, or to the dialog
        // itself when nothing in it has focus. captureKeepsEveryKeyFromTheControls relies on this
        // to aim keys at a button.
        QWidget* target = d.focusWidget() != nullptr ? d.focusWidget() : &d;
        // sendEvent delivers at once, so the dialog's state can be checked right after pressKeys
        // returns, without running the event loop.
        QApplication::sendEvent(target, &press);
    }
}

/// What the edit should show for these keys in the US layout the test sets: their names joined
/// by " + " ("?" for a key this list lacks, which no edit shows).
QString namesOf(const QList<int>& keys) {
    // Built once and shared by every call. The names are those the US layout set by
    // TestKeyFunction gives; another layout would name keys differently, and the comparisons would
    // fail.
    static const QMap<int, QString> kUsNames{{KEY_LEFTCTRL, "Ctrl"},
                                             {KEY_RIGHTCTRL, "Right Ctrl"},
                                             {KEY_LEFTALT, "Alt"},
                                             {KEY_RIGHTALT, "Right Alt"},
                                             {KEY_LEFTSHIFT, "Shift"},
                                             {KEY_LEFTMETA, "Left Windows"},
                                             {KEY_RIGHTMETA, "Right Windows"},
                                             {KEY_A, "A"},
                                             {KEY_B, "B"},
                                             {KEY_J, "J"},
                                             {KEY_K, "K"},
                                             {KEY_C, "C"},
                                             {KEY_S, "S"},
                                             {KEY_X, "X"},
                                             {KEY_F5, "F5"},
                                             {KEY_DELETE, "Delete"},
                                             {KEY_END, "End"},
                                             {KEY_ENTER, "Enter"},
                                             {KEY_ESC, "Esc"},
                                             {KEY_TAB, "Tab"},
                                             {KEY_SPACE, "Space"},
                                             {KEY_UP, "Up"},
                                             {KEY_LEFT, "Left"},
                                             {KEY_KPENTER, "Num Enter"}};
    QStringList names;
    for (int key : keys) {
        // An unknown key becomes "?", so a list holding such a key can never equal the edit's
        // text.
        names << kUsNames.value(key, QStringLiteral("?"));
    }
    // An empty list joins to an empty string, which is what an edit with no captured key shows.
    // The "release without its press" row depends on this.
    return names.join(QStringLiteral(" + "));
}

/// The dialog as the user sees it with the pointer off every control (saved as a picture too
/// when QX_SCREENSHOT_DIR is set).
QImage shoot(CDialogCurKeyFun& d, const QString& name) {
    // Offscreen clicks bring no leave events: the clicked buttons would still show hover.
    for (auto* clicked : d.findChildren<quillLib::CQuillImageButton*>()) {
        // A Leave event is sent to every image button, not only to the clicked ones, because the
        // test does not track which were clicked.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(clicked, &leave);
    }
    // Writes a file only when the screenshot variable is set. The returned image below is taken
    // either way, so the tests that compare pictures work without it.
    guitest::saveScreenshot(d, name);
    // grab() renders the dialog as it is now, after the leave events. The screenshots test
    // compares these images step by step.
    return d.grab().toImage();
}

// Runs the dialog as the main window does. The answer pushed first is taken by ModalRunner when
// the dialog opens, and `interact` then drives it. The return value is the code the dialog ended
// with, such as QDialog::Accepted.
int runWith(CDialogCurKeyFun& dialog, const std::function<void(CDialogCurKeyFun&)>& interact) {
    // The pushed answer must be queued before run(), since run() opens the dialog. cleanup() fails
    // the test when an answer is left unused.
    ModalRunner::pushAnswer(
        ModalRunner::interact([&interact](QDialog& d) { interact(static_cast<CDialogCurKeyFun&>(d)); }));
    return ModalRunner::run(dialog);
}

/// Answers the next message box with `result` and remembers its text.
void answerMessage(int result, QString* text) {
    // Must be pushed before the click that opens the message box, because ModalRunner answers
    // dialogs in the order the answers were queued. The box then ends with `result`.
    ModalRunner::pushAnswer(ModalRunner::answerWith(
        result, [text](QDialog& d) { *text = static_cast<CDialogMessagebox&>(d).messageText(); }));
}

/// A profile store in its own folder.
struct Store {
    // Declared before `store` on purpose: members are built in declaration order, so the temporary
    // folder exists before ProfileStore takes a file inside it. Swapping the two lines would hand
    // the store a path that is not yet made.
    test::TempFolder folder{"keyfun"};
    ProfileStore store{ProfileStore::fileIn(folder.path())};

    // Stores the dialog's result for key `key` in the current profile, through the same
    // ProfileEditor call the application uses. It then reads back the stored assignment, so tests
    // compare the value the profile really holds.
    KeyAssignment assign(const CDialogCurKeyFun& dialog, int key = kKeyA) {
        // A temporary editor wraps the store only for this call, and the change lands in
        // store.current().
        ProfileEditor(store).assignKey(key, dialog.result());
        // `key` indexes the profile's key table directly. The default kKeyA matches the
        // setKeyCode(kKeyA) that the dialogs under test are given.
        return store.current().keys[static_cast<std::size_t>(key)];
    }

    /// Binds the macros to slots 0, 1, ... as earlier key assignments would have.
    void bind(const std::vector<std::filesystem::path>& macros) {
        // Slots fill in call order, so the first path ends in slot 0 and the next in slot 1.
        // macroChosen and opensOnTheKeysFunction rely on that order.
        for (const auto& macro : macros) {
            store.bindMacro(macro.native());
        }
    }
};

/// "text image" per item, depth first, children indented by two spaces.
QStringList describe(const QTreeWidgetItem* parent, int depth = 0) {
    // Items come out in the tree's own child order, each followed straight away by its children.
    // That is why "games 0" is followed by "  a 3", "  b 3" and "  c 3" before "loose 3".
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* item = parent->child(i);
        // The image number is the tree control's per-item image. In the expected lists, folders
        // show 0 when closed, bound macros show 2 and unbound macros 3.
        out << QString(depth * 2, ' ') + item->text(0) + ' ' +
                   QString::number(quillLib::CQuillTreeCtrl::itemImage(item));
        // Recurses one level deeper, so each level adds two spaces of indent. The recursion ends
        // at items with no children.
        out << describe(item, depth + 1);
    }
    return out;
}

quillLib::CQuillTreeCtrl* macroTree(QWidget& dialog) {
    // Returns null when the dialog has no tree with this id. Callers dereference it directly, so
    // it is used only on CDialogCurKeyFun.
    return control<quillLib::CQuillTreeCtrl>(dialog, CDialogCurKeyFun::IdMacroTree);
}

QTreeWidgetItem* treeItem(QWidget& dialog, const QString& text) {
    // Searches every level with exact text, so "game" does not match "games". When several items
    // share the text, the first one found is returned.
    const auto found = macroTree(dialog)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // Null when nothing matches. macroChosen passes this to selectItem to clear the selection.
    return found.isEmpty() ? nullptr : found.first();
}

/// A macro library: "game" is a name that the folder "games" begins with.
struct Library {
    // Declared before `root` so the temporary folder exists before `root` is made from its path.
    // The same member-order rule applies as in Store.
    test::TempFolder folder{"keyfun_library"};
    std::filesystem::path root = folder.path() / "KeyboardNum61";

    // Makes eight empty macro files in four folders, plus one at the root. "game" and "games" are
    // sibling folders with a shared name start, which the "five in use" row needs.
    Library() {
        for (const char* file : {"games/a.qx", "games/b.qx", "games/c.qx", "office/d.qx", "office/e.qx",
                                 "game/f.qx", "other/g.qx", "loose.qx"}) {
            // Creates each file's folder first, since writing a file does not create missing
            // parents. Folders that already exist are fine.
            std::filesystem::create_directories((root / file).parent_path());
            // The files are empty: the tests check only how the dialog lists and binds paths, not
            // what a macro holds.
            test::writeText(root / file, "");
        }
    }
    // Joins a library-relative path such as "games/a.qx" to the root, giving the absolute paths
    // that Store::bind and the dialog's results use.
    std::filesystem::path operator/(const char* relative) const { return root / relative; }

    /// The dialog lists this library with the store's current profile.
    void offer(CDialogCurKeyFun& dialog, Store& store) const {
        // The dialog lists the folder tree under this root when the Macro kind is chosen.
        dialog.setMacroRoot(root);
        // The dialog keeps a pointer into the store's current profile, so `store` must outlive the
        // dialog's run.
        dialog.setProfile(&store.store.current());
    }
};

} // namespace

// One test class with Qt Test's data-driven slots. Each `_data` slot fills a table, and the slot
// of the same name runs once per row.
class TestKeyFunction : public QObject {
    Q_OBJECT
    // Key names in a layout of the test's choosing, whatever the machine's.
    test::ScopedEnv m_layout{"XKB_DEFAULT_LAYOUT", "us"};
    test::ScopedEnv m_variant{"XKB_DEFAULT_VARIANT", nullptr};
private slots:
    // Runs once before all tests: it sets the program folder's skin and language files and the
    // answer mode that runWith and answerMessage depend on.
    void initTestCase() { guitest::initGuiTest(); }
    void cleanup() {
        // Restores English after every test. titleNamesTheKey and the Chinese screenshots row
        // switch languages, and the English texts compared elsewhere would fail if the switch
        // carried over.
        setLanguage(1);
        // Every answer a test queues must have been taken by a dialog. A leftover means an
        // expected message box never opened.
        QCOMPARE(ModalRunner::pendingAnswers(), 0);
    }

    // --- Key combinations -----------------------------------------------------------------------

    void combination_data() {
        // Keys as pressed, in order, with kUp and kRepeat flags allowed.
        QTest::addColumn<QList<int>>("pressed");
        // Keys the edit should name afterwards, in the order the dialog lists them. This is also
        // the order of result().keyData.
        QTest::addColumn<QList<int>>("shown");
        // The value ProfileEditor::assignKey stores for the accepted result. It is compared as a
        // whole number.
        QTest::addColumn<int>("assignment");
        QTest::newRow("one key") << QList<int>{KEY_A} << QList<int>{KEY_A} << 0x0004;
        QTest::newRow("Ctrl Shift A") << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}
                                      << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A} << 0x04D4;
        QTest::newRow("Ctrl Alt Delete") << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_DELETE}
                                         << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_DELETE} << 0x4CD3;
        // Right Alt is pressed before Right Ctrl, and the edit keeps that order. The assignment is
        // still compared as the store gives it.
        QTest::newRow("Alt Ctrl is the same pair")
            << QList<int>{KEY_RIGHTALT, KEY_RIGHTCTRL, KEY_F5}
            << QList<int>{KEY_RIGHTALT, KEY_RIGHTCTRL, KEY_F5} << 0x3ED3;
        QTest::newRow("Super Shift") << QList<int>{KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_S}
                                     << QList<int>{KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_S} << 0x16D6;
        QTest::newRow("right Super Alt") << QList<int>{KEY_RIGHTMETA, KEY_LEFTALT, KEY_X}
                                         << QList<int>{KEY_RIGHTMETA, KEY_LEFTALT, KEY_X} << 0x1BD7;
        QTest::newRow("Ctrl A") << QList<int>{KEY_LEFTCTRL, KEY_A} << QList<int>{KEY_LEFTCTRL, KEY_A}
                                << 0x04E0;
        QTest::newRow("two modifiers")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT} << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT} << 0xE2E0;
        // The combination is what is held at the last press: the plain key pressed last goes with
        // the modifiers ...
        QTest::newRow("Ctrl A, then B")
            << QList<int>{KEY_LEFTCTRL, KEY_A, KEY_B} << QList<int>{KEY_LEFTCTRL, KEY_B} << 0x05E0;
        // The first plain key is dropped and only the last stays with Ctrl: A, then B, then C
        // leaves Ctrl + C.
        QTest::newRow("Ctrl A, B, C")
            << QList<int>{KEY_LEFTCTRL, KEY_A, KEY_B, KEY_C} << QList<int>{KEY_LEFTCTRL, KEY_C} << 0x06E0;
        // ... and a released key is no part of the next combination (once every key is released
        // the capture is over: captureEndsWhenEveryKeyIsReleased).
        QTest::newRow("Ctrl K, K again") << QList<int>{KEY_LEFTCTRL, KEY_K, KEY_K | kUp, KEY_K}
                                         << QList<int>{KEY_LEFTCTRL, KEY_K} << 0x0EE0;
        // Shift is released before A, so it is no longer held and the result is Ctrl + A.
        QTest::newRow("Shift released from Ctrl Shift")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTSHIFT | kUp, KEY_A}
            << QList<int>{KEY_LEFTCTRL, KEY_A} << 0x04E0;
        // Releases after the last press change nothing: the combination stays as it was at the
        // last press.
        QTest::newRow("releases keep what was captured")
            << QList<int>{KEY_LEFTCTRL, KEY_A, KEY_A | kUp, KEY_LEFTCTRL | kUp}
            << QList<int>{KEY_LEFTCTRL, KEY_A} << 0x04E0;
        // Pressing Ctrl again while it is held adds no second entry.
        QTest::newRow("the first modifier again")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTCTRL} << QList<int>{KEY_LEFTCTRL} << 0x00E0;
        // Repeated presses of a held key are not new keys.
        QTest::newRow("held Ctrl") << QList<int>{KEY_LEFTCTRL, KEY_LEFTCTRL | kRepeat, KEY_LEFTCTRL | kRepeat}
                                   << QList<int>{KEY_LEFTCTRL} << 0x00E0;
        // A third modifier pressed with no plain key yet is not added.
        QTest::newRow("a third modifier is dropped") << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTSHIFT}
                                                     << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT} << 0xE2E0;
        // Delete is replaced by End, the last plain key pressed. Shift, a third modifier, is
        // dropped, so the result is Ctrl + Alt + End.
        QTest::newRow("a new key replaces the third")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_DELETE, KEY_LEFTSHIFT, KEY_END}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_END} << 0x4DD3;
        // Two plain keys make a two-key combination with no modifier.
        QTest::newRow("A B") << QList<int>{KEY_A, KEY_B} << QList<int>{KEY_A, KEY_B} << 0x0504;
        // With plain keys only, the first is kept and the last replaces the second: A B C gives A
        // + C.
        QTest::newRow("A B C") << QList<int>{KEY_A, KEY_B, KEY_C} << QList<int>{KEY_A, KEY_C} << 0x0604;
        // A is held while the modifiers come, and the edit still lists the modifiers ahead of A.
        QTest::newRow("modifiers pressed while a key is held go first")
            << QList<int>{KEY_A, KEY_LEFTCTRL, KEY_LEFTMETA} << QList<int>{KEY_LEFTCTRL, KEY_LEFTMETA, KEY_A}
            << 0x04D5;
        QTest::newRow("held key is one press")
            << QList<int>{KEY_A, KEY_A | kRepeat, KEY_A | kRepeat} << QList<int>{KEY_A} << 0x0004;
        QTest::newRow("held key after Ctrl")
            << QList<int>{KEY_LEFTCTRL, KEY_A, KEY_A | kRepeat, KEY_A | kRepeat, KEY_A | kRepeat}
            << QList<int>{KEY_LEFTCTRL, KEY_A} << 0x04E0;
        // Enter and Escape are captured like any key rather than ending the dialog. By the
        // first-and-last rule, Enter + Tab remains.
        QTest::newRow("Enter Escape Tab")
            << QList<int>{KEY_ENTER, KEY_ESC, KEY_TAB} << QList<int>{KEY_ENTER, KEY_TAB} << 0x2B28;
        QTest::newRow("arrows") << QList<int>{KEY_UP, KEY_LEFT} << QList<int>{KEY_UP, KEY_LEFT} << 0x5052;
        // KEY_POWER has no key code the dialog maps, so it is ignored and A remains alone.
        QTest::newRow("a key without a code is no key")
            << QList<int>{KEY_A, KEY_POWER} << QList<int>{KEY_A} << 0x0004;
        QTest::newRow("keypad Enter") << QList<int>{KEY_KPENTER} << QList<int>{KEY_KPENTER} << 0x0058;
    }
    // Opens the dialog for key A, chooses Key combination, sends the row's keys, then checks the
    // edit, the result fields and the stored assignment.
    void combination() {
        QFETCH(QList<int>, pressed);
        QFETCH(QList<int>, shown);
        QFETCH(int, assignment);
        CDialogCurKeyFun dialog;
        dialog.setKeyName(QStringLiteral("A"));
        dialog.setKeyCode(kKeyA);
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, pressed);
            // Checked before OK: a stray Enter or Escape reaching the dialog would have closed it.
            QVERIFY2(d.isVisible(), "a key press closed the dialog");
            QCOMPARE(editText(d), namesOf(shown));
            // OK ends the run. The checks below read the dialog after run() has returned.
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), KeyFunctionMode::Combination);
        // keyCount must match the shown list, so leftover entries past the count are not compared.
        QCOMPARE(dialog.result().keyCount, int(shown.size()));
        // Each captured key is checked in both stored forms, the key word and the virtual key,
        // derived from its evdev code by the same conversion functions the result uses.
        for (int i = 0; i < shown.size(); ++i) {
            const auto evdev = static_cast<std::uint32_t>(shown[i]);
            QCOMPARE(dialog.result().keyData[static_cast<std::size_t>(i)], keyWordFromEvdev(evdev));
            QCOMPARE(dialog.result().virtualKeys[static_cast<std::size_t>(i)], virtualKeyFromEvdev(evdev));
        }
        // A fresh store per row, so assignments and bound macros from earlier rows cannot leak in.
        Store store;
        QCOMPARE(int(store.assign(dialog)), assignment);
    }

    // The keyboard sends two different modifiers with a key at most. What else is held is not
    // stored, and the dialog says so under the keys it does store.
    void modifiersTheKeyboardCannotSendAreNamed_data() {
        // Keys sent, in order.
        QTest::addColumn<QList<int>>("pressed");
        // Keys the edit names, in the dialog's order.
        QTest::addColumn<QList<int>>("shown");
        // Keys the note must name as left out. An empty list means the note stays hidden.
        QTest::addColumn<QList<int>>("leftOut");
        // Stored value for the accepted result, as in combination_data.
        QTest::addColumn<int>("assignment");
        // Alt is the third modifier and is dropped, and the note reads "Alt left out: two
        // modifiers at most".
        QTest::newRow("Ctrl Shift Alt X")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_X}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_X} << QList<int>{KEY_LEFTALT} << 0x1BD4;
        // Both extra modifiers are named, joined by " + ": "Alt + Left Windows left out: two
        // modifiers at most".
        QTest::newRow("four modifiers")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA, KEY_X}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_X} << QList<int>{KEY_LEFTALT, KEY_LEFTMETA}
            << 0x1BD4;
        // The dropped modifier is named even though no plain key followed.
        QTest::newRow("a third modifier before the key")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTSHIFT} << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT}
            << QList<int>{KEY_LEFTSHIFT} << 0xE2E0;
        // Two of a kind make no pair code: Right Ctrl cannot go with Ctrl and a key.
        QTest::newRow("Ctrl and Right Ctrl with a key")
            << QList<int>{KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_A} << QList<int>{KEY_LEFTCTRL, KEY_A}
            << QList<int>{KEY_RIGHTCTRL} << 0x04E0;
        // Right Ctrl is left out, Alt is kept, and the result matches the plain Ctrl Alt Delete
        // row.
        QTest::newRow("Ctrl, Right Ctrl, Alt with a key")
            << QList<int>{KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_DELETE}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_DELETE} << QList<int>{KEY_RIGHTCTRL} << 0x4CD3;
        // Two modifiers with no plain key are stored as two keys, so nothing is left out.
        QTest::newRow("Ctrl and Right Ctrl alone are two keys")
            << QList<int>{KEY_LEFTCTRL, KEY_RIGHTCTRL} << QList<int>{KEY_LEFTCTRL, KEY_RIGHTCTRL}
            << QList<int>{} << 0xE4E0;
        // Exactly two modifiers and a key fit, so the note stays hidden.
        QTest::newRow("every key taken")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A} << QList<int>{} << 0x04D4;
    }
    void modifiersTheKeyboardCannotSendAreNamed() {
        QFETCH(QList<int>, pressed);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, leftOut);
        QFETCH(int, assignment);
        CDialogCurKeyFun dialog;
        // A fixed screen area, so the picture of the note has the same size on every machine.
        dialog.setScreenArea(kFullHd);
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            auto* note = control<quillLib::CQuillText>(d, CDialogCurKeyFun::IdLeftOutNote);
            // The note control must exist before the capture, since its visibility is checked at
            // each step.
            QVERIFY(note != nullptr);
            click(button(d, CDialogCurKeyFun::IdCombination));
            // Choosing Key combination starts a capture with the note hidden.
            QVERIFY(!note->isVisible());
            pressKeys(d, pressed);
            QCOMPARE(editText(d), namesOf(shown));
            // The note shows only when a key was left out.
            QCOMPARE(note->isVisible(), !leftOut.isEmpty());
            if (!leftOut.isEmpty()) {
                QCOMPARE(note->text(), namesOf(leftOut) + QStringLiteral(" left out: two modifiers at most"));
                // Only rows that show the note save a picture, and each one writes to the same
                // file name.
                shoot(d, QStringLiteral("keyfun_leftout_en"));
            }
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        Store store;
        QCOMPARE(int(store.assign(dialog)), assignment);
    }

    // A capture that left a modifier out shows the note. Choosing Key combination again hides it,
    // and a capture that fits keeps it hidden.
    void aNewCaptureClearsTheNote() {
        CDialogCurKeyFun dialog;
        runWith(dialog, [](CDialogCurKeyFun& d) {
            auto* note = control<quillLib::CQuillText>(d, CDialogCurKeyFun::IdLeftOutNote);
            click(button(d, CDialogCurKeyFun::IdCombination));
            // Four keys with three modifiers, so Alt is left out and the note shows.
            pressKeys(d, {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_X});
            QVERIFY(note->isVisible());
            click(button(d, CDialogCurKeyFun::IdCombination));
            QVERIFY(!note->isVisible());
            pressKeys(d, {KEY_LEFTCTRL, KEY_X});
            QVERIFY(!note->isVisible());
        });
    }

    // Checks the exact joined text, independently of namesOf's table.
    void combinationNamesTheKeys() {
        CDialogCurKeyFun dialog;
        runWith(dialog, [](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A});
            QCOMPARE(editText(d), QStringLiteral("Ctrl + Shift + A"));
        });
    }

    // Keys that would normally act on the dialog are sent to the focused Combination button while
    // a capture runs.
    void captureKeepsEveryKeyFromTheControls() {
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [](CDialogCurKeyFun& d) {
            auto* combination = button(d, CDialogCurKeyFun::IdCombination);
            click(combination);
            // Moves focus off the edit, so pressKeys delivers to the button instead.
            combination->setFocus();
            // Tab would move the focus and Enter or Escape end the dialog, were they not captured.
            pressKeys(d, {KEY_TAB, KEY_ENTER, KEY_ESC, KEY_SPACE});
            QVERIFY(d.isVisible());
            // Tab did not move the focus away from the button.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(combination));
            QCOMPARE(d.result().keyCount, 2);
            QCOMPARE(editText(d), namesOf({KEY_TAB, KEY_SPACE}));
        });
        // Nothing clicks OK, and the run ends Rejected. The capture is still there in result()
        // afterwards.
        QCOMPARE(ended, int(QDialog::Rejected));
        QCOMPARE(dialog.result().keyCount, 2);
    }

    // --- The end of a capture ------------------------------------------------------------------

    void captureEndsWhenEveryKeyIsReleased_data() {
        // Keys sent, with releases and repeats.
        QTest::addColumn<QList<int>>("keys");
        // Keys the capture kept.
        QTest::addColumn<QList<int>>("captured");
        // Whether the capture was over after the last event. An ended capture moves the focus to
        // OK.
        QTest::addColumn<bool>("ended");
        QTest::newRow("Ctrl Shift A, all let go")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT,       KEY_A,
                          KEY_A | kUp,  KEY_LEFTSHIFT | kUp, KEY_LEFTCTRL | kUp}
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A} << true;
        // Ctrl is still down, so the capture stays open.
        QTest::newRow("a modifier still held")
            << QList<int>{KEY_LEFTCTRL, KEY_A, KEY_A | kUp} << QList<int>{KEY_LEFTCTRL, KEY_A} << false;
        // Releases in a different order from the presses still end the capture.
        QTest::newRow("let go in another order")
            << QList<int>{KEY_A, KEY_B, KEY_A | kUp, KEY_B | kUp} << QList<int>{KEY_A, KEY_B} << true;
        // Each of these keys is captured and ends the capture on release, instead of moving focus
        // or closing the dialog.
        QTest::newRow("Tab is captured") << QList<int>{KEY_TAB, KEY_TAB | kUp} << QList<int>{KEY_TAB} << true;
        QTest::newRow("Enter is captured")
            << QList<int>{KEY_ENTER, KEY_ENTER | kUp} << QList<int>{KEY_ENTER} << true;
        QTest::newRow("Escape is captured")
            << QList<int>{KEY_ESC, KEY_ESC | kUp} << QList<int>{KEY_ESC} << true;
        // Ctrl pressed and released alone ends the capture, and the following A is not taken.
        QTest::newRow("a lone modifier")
            << QList<int>{KEY_LEFTCTRL, KEY_LEFTCTRL | kUp, KEY_A} << QList<int>{KEY_LEFTCTRL} << true;
        // J comes after every key was released and is not added.
        QTest::newRow("keys after the end are not taken")
            << QList<int>{KEY_LEFTCTRL, KEY_K, KEY_K | kUp, KEY_LEFTCTRL | kUp, KEY_J}
            << QList<int>{KEY_LEFTCTRL, KEY_K} << true;
        // Repeats add nothing, and the single release ends the capture.
        QTest::newRow("a held key's repeats")
            << QList<int>{KEY_A, KEY_A | kRepeat, KEY_A | kRepeat, KEY_A | kUp} << QList<int>{KEY_A} << true;
        // The release of the key that chose Key combination has no press in this capture.
        QTest::newRow("a release without its press") << QList<int>{KEY_ENTER | kUp} << QList<int>{} << false;
        // A key with no code is neither kept nor counted as held, so its release does not end the
        // capture.
        QTest::newRow("a key without a code")
            << QList<int>{KEY_POWER, KEY_POWER | kUp} << QList<int>{} << false;
    }
    // After Key combination is chosen, the edit has focus. The row's keys are sent, and then the
    // captured keys and the end of the capture are checked through where the focus went.
    void captureEndsWhenEveryKeyIsReleased() {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, captured);
        QFETCH(bool, ended);
        CDialogCurKeyFun dialog;
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            auto* edit = control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit);
            click(button(d, CDialogCurKeyFun::IdCombination));
            // Choosing Key combination moves the focus into the key edit.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(edit));
            pressKeys(d, keys);
            QVERIFY2(d.isVisible(), "a key closed the dialog");
            QCOMPARE(editText(d), namesOf(captured));
            QCOMPARE(d.result().keyCount, int(captured.size()));
            // An ended capture moves the focus to OK, and an open one keeps it in the edit.
            QWidget* focus = ended ? static_cast<QWidget*>(button(d, CDialogCurKeyFun::IdOk)) : edit;
            QCOMPARE(d.focusWidget(), focus);
        });
    }

    // Drives the whole dialog by keyboard: Space chooses the kind, a capture ends on release, Tab
    // and Shift+Tab move between controls, and Enter on OK accepts.
    void afterACaptureEnterConfirmsAndShiftTabCapturesAnew() {
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [](CDialogCurKeyFun& d) {
            // QTest::keyClick goes through the active window's focus handling, so the dialog is
            // activated and waited on first.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto* edit = control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit);
            auto* ok = button(d, CDialogCurKeyFun::IdOk);
            // Keys only: the dialog opens on Key combination, Space chooses it.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(button(d, CDialogCurKeyFun::IdCombination)));
            // Space on the focused Combination button chooses it, as a click would.
            QTest::keyClick(d.focusWidget(), Qt::Key_Space);
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(edit));
            pressKeys(d, {KEY_LEFTCTRL, KEY_A, KEY_A | kUp, KEY_LEFTCTRL | kUp});
            // The capture ended when every key was released, so the focus moved to OK.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(ok));
            QCOMPARE(editText(d), namesOf({KEY_LEFTCTRL, KEY_A}));
            // Tab moves on to Cancel, Shift+Tab twice comes back to the field: a new capture.
            QTest::keyClick(ok, Qt::Key_Tab);
            // Tab from OK reaches Cancel, so Cancel comes right after OK in the focus order.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(button(d, CDialogCurKeyFun::IdCancel)));
            QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
            // Two Shift+Tabs go back past OK to the edit. Entering the edit starts a new, empty
            // capture.
            QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(edit));
            QVERIFY(editText(d).isEmpty());
            // The old Ctrl + A is gone from the result, not just from the edit.
            QCOMPARE(d.result().keyCount, 0);
            pressKeys(d, {KEY_B, KEY_B | kUp});
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(ok));
            // Return on the focused OK accepts the dialog with B as the captured key.
            QTest::keyClick(ok, Qt::Key_Return);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        Store store;
        QCOMPARE(int(store.assign(dialog)), 0x0005);
    }

    // Once the capture is over, Escape is no longer captured and rejects the dialog like a normal
    // Escape.
    void escapeOutsideACaptureCancels() {
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_A, KEY_A | kUp}); // the capture is over
            QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    // Keys pressed before any kind is chosen, or after Multimedia is chosen, are not recorded.
    void keysOutsideTheCaptureAreNotTaken() {
        CDialogCurKeyFun dialog;
        runWith(dialog, [](CDialogCurKeyFun& d) {
            pressKeys(d, {KEY_A});
            click(button(d, CDialogCurKeyFun::IdMultimedia));
            pressKeys(d, {KEY_B});
            QCOMPARE(d.result().keyCount, 0);
            QVERIFY(d.isVisible());
        });
    }

    // Clicking Key combination again clears the edit and the key count and starts over, so only C
    // is counted.
    void combinationAgainStartsANewCapture() {
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_A, KEY_B});
            click(button(d, CDialogCurKeyFun::IdCombination));
            // The clear happens at once, before any new key.
            QVERIFY(editText(d).isEmpty());
            QCOMPARE(d.result().keyCount, 0);
            pressKeys(d, {KEY_C});
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(dialog.result().keyCount, 1);
        // The earlier second key is still in the list, but a one-key result stores the key alone.
        QCOMPARE(dialog.result().keyData[1], keyWordFromEvdev(KEY_B));
        Store store;
        QCOMPARE(int(store.assign(dialog)), 0x0006);
    }

    // The key edit gets a nonempty band and a top margin that centres its text.
    void theEditGetsItsFrame() {
        CDialogCurKeyFun dialog;
        runWith(dialog, [](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            auto* edit = control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit);
            QVERIFY(edit->isVisible());
            // QTRY_VERIFY polls with the event loop running until the band is set, rather than
            // checking only once.
            QTRY_VERIFY(!edit->band().isEmpty());
            // The text is centred in the edit, one pixel higher. For example, a 36-pixel edit with
            // a 16-pixel font gives (36 - 16) / 2 - 1 = 9.
            QCOMPARE(edit->topMargin(), (edit->height() - edit->fontMetrics().height()) / 2 - 1);
        });
    }

    // --- Opening on the key's function ------------------------------------------------------------

    void opensOnTheKeysFunction_data() {
        // The value preset in the profile for key kKeyA before the dialog opens.
        QTest::addColumn<int>("assignment");
        // The kind the dialog should open on, as an int for the table.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown"); // edit text, selected macro, or multimedia row
        // With no assignment, the dialog opens with no kind chosen and shows nothing.
        QTest::newRow("own function") << 0 << int(KeyFunctionMode::None) << QString();
        QTest::newRow("one key") << 0x0004 << int(KeyFunctionMode::Combination) << namesOf({KEY_A});
        QTest::newRow("Ctrl A") << 0x04E0 << int(KeyFunctionMode::Combination)
                                << namesOf({KEY_LEFTCTRL, KEY_A});
        QTest::newRow("Ctrl Shift A")
            << 0x04D4 << int(KeyFunctionMode::Combination) << namesOf({KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A});
        QTest::newRow("two keys") << 0x0504 << int(KeyFunctionMode::Combination) << namesOf({KEY_A, KEY_B});
        // The row text "5" is the multimedia list's current index, the same row that
        // multimedia_data names Mute.
        QTest::newRow("mute") << 0x00F5 << int(KeyFunctionMode::Multimedia) << QStringLiteral("5");
        // b.qx is the second macro bound in the test, and the dialog should select it in the tree.
        QTest::newRow("macro in slot 2") << 0x0082 << int(KeyFunctionMode::Macro) << QStringLiteral("b");
    }
    // Presets a key's assignment in the profile and opens the dialog on that key. It checks which
    // control shows and what it holds, then presses OK at once.
    void opensOnTheKeysFunction() {
        QFETCH(int, assignment);
        QFETCH(int, mode);
        QFETCH(QString, shown);
        Library library;
        Store store;
        // Binds a and b in this order, so b is the second bound macro, as the "macro in slot 2"
        // row expects.
        store.bind({library / "games/a.qx", library / "games/b.qx"});
        // The table is written directly, without ProfileEditor, so only the dialog's reading of an
        // existing value is tested.
        store.store.current().keys[kKeyA] = static_cast<KeyAssignment>(assignment);
        CDialogCurKeyFun dialog;
        // The dialog reads the assignment of this key from the profile given by offer().
        dialog.setKeyCode(kKeyA);
        library.offer(dialog, store);
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            QCOMPARE(int(d.mode()), mode);
            auto* edit = control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit);
            auto* list = control<quillLib::CQuillComBox>(d, CDialogCurKeyFun::IdMultimediaList);
            // Exactly one of the three choice controls shows, matching the kind the dialog opened
            // on. With no kind, none of them shows.
            QCOMPARE(edit->isVisible(), mode == int(KeyFunctionMode::Combination));
            QCOMPARE(macroTree(d)->isVisible(), mode == int(KeyFunctionMode::Macro));
            QCOMPARE(list->isVisible(), mode == int(KeyFunctionMode::Multimedia));
            if (mode == int(KeyFunctionMode::Combination)) {
                QCOMPARE(edit->text(), shown);
            } else if (mode == int(KeyFunctionMode::Multimedia)) {
                // The index is compared as text, because the column holds a string for every mode.
                QCOMPARE(QString::number(list->currentIndex()), shown);
            } else if (mode == int(KeyFunctionMode::Macro)) {
                QVERIFY(macroTree(d)->selectedItem() != nullptr);
                QCOMPARE(macroTree(d)->selectedItem()->text(0), shown);
            }
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        // OK right away keeps the key's function.
        if (mode == int(KeyFunctionMode::Macro) || mode == int(KeyFunctionMode::Multimedia)) {
            // For macros and multimedia, OK with nothing changed accepts, and storing the result
            // gives back the preset value.
            QCOMPARE(ended, int(QDialog::Accepted));
            QCOMPARE(int(store.assign(dialog)), assignment);
        } else {
            // For no kind and for a combination, OK with nothing new captured ends Rejected, and
            // the caller stores nothing.
            QCOMPARE(ended, int(QDialog::Rejected));
        }
    }

    // --- Macros ---------------------------------------------------------------------------------

    void macroTreeOffers_data() {
        // Library-relative paths to bind before the dialog opens.
        QTest::addColumn<QStringList>("used");
        // The tree as describe() prints it after Macro is clicked.
        QTest::addColumn<QStringList>("expected");
        // Folders sort before nothing special: entries are in name order, with "game" before
        // "games" and the loose file among the folders. Every macro shows the unbound image.
        QTest::newRow("nothing in use")
            << QStringList{} << QStringList{"game 0",  "  f 3",    "games 0", "  a 3", "  b 3",   "  c 3",
                                            "loose 3", "office 0", "  d 3",   "  e 3", "other 0", "  g 3"};
        // Four bound macros still list the whole library. The bound ones show image 2 and the rest
        // image 3.
        QTest::newRow("four in use, a slot free")
            << QStringList{"games/a.qx", "games/b.qx", "games/c.qx", "office/d.qx"}
            << QStringList{"game 0",  "  f 3",    "games 0", "  a 2", "  b 2",   "  c 2",
                           "loose 3", "office 0", "  d 2",   "  e 3", "other 0", "  g 3"};
        // Once five are in use only they are offered, with the folders that lead to them (and a
        // folder whose name begins one of their paths).
        QTest::newRow("five in use") << QStringList{"games/a.qx", "games/b.qx", "games/c.qx", "office/d.qx",
                                                    "office/e.qx"}
                                     << QStringList{"game 0", "games 0",  "  a 2", "  b 2",
                                                    "  c 2",  "office 0", "  d 2", "  e 2"};
    }
    // Binds the row's macros, opens the tree and compares it with the expected listing. It also
    // checks that the tree and its in-use note hide again when Key combination is chosen.
    void macroTreeOffers() {
        QFETCH(QStringList, used);
        QFETCH(QStringList, expected);
        Library library;
        Store store;
        std::vector<std::filesystem::path> macros;
        for (const QString& macro : used) {
            // toUtf8 turns each path into bytes for std::filesystem::path, which keeps them as
            // native bytes on Linux.
            macros.push_back(library / macro.toUtf8().constData());
        }
        store.bind(macros);
        CDialogCurKeyFun dialog;
        library.offer(dialog, store);
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            auto* tree = macroTree(d);
            // The tree is hidden until the Macro kind is chosen.
            QVERIFY(!tree->isVisible());
            click(button(d, CDialogCurKeyFun::IdMacro));
            QVERIFY(tree->isVisible());
            // The in-use note shows together with the tree.
            QVERIFY(control<quillLib::CQuillText>(d, CDialogCurKeyFun::IdInUseNote)->isVisible());
            QCOMPARE(describe(tree->invisibleRootItem()), expected);
            click(button(d, CDialogCurKeyFun::IdCombination));
            QVERIFY(!tree->isVisible());
            QVERIFY(!control<quillLib::CQuillText>(d, CDialogCurKeyFun::IdInUseNote)->isVisible());
        });
    }

    // Number of the five macros bound first, from the front of the list.
    void macroChosen_data() {
        // The macro selected before OK, relative to the library.
        QTest::addColumn<int>("inUse");
        QTest::addColumn<QString>("chosen");
        // Stored value after the choice is assigned.
        QTest::addColumn<int>("assignment");
        // e is already bound, so choosing it reuses its slot.
        QTest::newRow("one of five in use") << 5 << "office/e.qx" << 0x0085;
        // g is new and takes the single free slot, giving the same value as e in the row above.
        QTest::newRow("a new one takes the free slot") << 4 << "other/g.qx" << 0x0085;
        // b is already bound, and the stored value matches the "macro in slot 2" row of
        // opensOnTheKeysFunction_data.
        QTest::newRow("one already in a slot") << 4 << "games/b.qx" << 0x0082;
    }
    // Before a macro is selected, OK is tried twice, first with nothing selected and then with a
    // folder. Each try must raise a message box and leave the dialog open. Then the row's macro is
    // chosen and stored.
    void macroChosen() {
        QFETCH(int, inUse);
        QFETCH(QString, chosen);
        QFETCH(int, assignment);
        Library library;
        Store store;
        const std::vector<std::filesystem::path> macros{library / "games/a.qx", library / "games/b.qx",
                                                        library / "games/c.qx", library / "office/d.qx",
                                                        library / "office/e.qx"};
        // Binds the first `inUse` paths, so slot order follows the list above.
        store.bind({macros.begin(), macros.begin() + inUse});
        const std::filesystem::path chosenPath = library / chosen.toUtf8().constData();
        CDialogCurKeyFun dialog;
        library.offer(dialog, store);
        QStringList messages;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdMacro));
            // Neither nothing nor a folder is a macro: the dialog says so and stays open.
            for (const QString& folder : {QString(), QStringLiteral("games")}) {
                // Selecting null clears the selection.
                macroTree(d)->selectItem(folder.isEmpty() ? nullptr : treeItem(d, folder));
                QString message;
                // The answer is queued before OK, since OK opens the message box.
                answerMessage(QDialog::Accepted, &message);
                click(button(d, CDialogCurKeyFun::IdOk));
                messages << message;
                QVERIFY(d.isVisible());
            }
            // Tree items show a file's name without its extension, so the item is found by the
            // path's stem: "office/e.qx" gives "e".
            macroTree(d)->selectItem(treeItem(d, QString::fromStdString(chosenPath.stem().native())));
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        // Both attempts raise the same message.
        QCOMPARE(messages, QStringList(2, QStringLiteral("Please select a macro.")));
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), KeyFunctionMode::Macro);
        // The result keeps the full native path of the macro, not its name in the tree.
        QCOMPARE(dialog.result().macroPath, chosenPath.native());
        QCOMPARE(int(store.assign(dialog)), assignment);
    }

    // A folder's image follows its expanded state, 1 when open and 0 when closed, and changes as
    // soon as the item is expanded or collapsed.
    void foldersShowOpenAndClosed() {
        Library library;
        Store store;
        CDialogCurKeyFun dialog;
        library.offer(dialog, store);
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdMacro));
            QTreeWidgetItem* games = treeItem(d, QStringLiteral("games"));
            QVERIFY(games != nullptr);
            games->setExpanded(true);
            QCOMPARE(quillLib::CQuillTreeCtrl::itemImage(games), 1);
            games->setExpanded(false);
            QCOMPARE(quillLib::CQuillTreeCtrl::itemImage(games), 0);
        });
    }

    // Builds a macro whose path is longer than a slot can hold, from two folder names of 120
    // characters each below the library root. OK must then refuse it with a message.
    void macroPathTooLongForASlotIsRefused() {
        Library library;
        const std::filesystem::path deep = library.root / std::string(120, 'd') / std::string(120, 'e');
        std::filesystem::create_directories(deep);
        test::writeText(deep / "long.qx", "");
        // Checks that the path really reaches kMacroPathSize, so the test does exercise the length
        // limit.
        QVERIFY((deep / "long.qx").native().size() >= static_cast<std::size_t>(kMacroPathSize));
        Store store;
        CDialogCurKeyFun dialog;
        library.offer(dialog, store);
        QString message;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdMacro));
            // The item is named by the file's stem, "long".
            macroTree(d)->selectItem(treeItem(d, QStringLiteral("long")));
            answerMessage(QDialog::Accepted, &message);
            click(button(d, CDialogCurKeyFun::IdOk));
            // The refusal keeps the dialog open, and Cancel then ends it.
            QVERIFY(d.isVisible());
            click(button(d, CDialogCurKeyFun::IdCancel));
        });
        QCOMPARE(message, QStringLiteral("This macro's path is too long; move it to a shorter folder."));
        QCOMPARE(ended, int(QDialog::Rejected));
        // A refused macro leaves no path in the result.
        QVERIFY(dialog.result().macroPath.empty());
    }

    // A library root that does not exist gives an empty tree, and OK then asks for a macro as with
    // no selection.
    void noLibraryFolderOffersNothing() {
        test::TempFolder empty("keyfun_nolib");
        Store store;
        CDialogCurKeyFun dialog;
        // The "missing" folder is never created, so the root does not exist.
        dialog.setMacroRoot(empty.path() / "missing");
        dialog.setProfile(&store.store.current());
        QString message;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdMacro));
            QCOMPARE(macroTree(d)->topLevelItemCount(), 0);
            answerMessage(QDialog::Accepted, &message);
            click(button(d, CDialogCurKeyFun::IdOk));
            // Cancel closes the dialog after the message has been answered.
            click(button(d, CDialogCurKeyFun::IdCancel));
        });
        QCOMPARE(message, QStringLiteral("Please select a macro."));
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    // --- Multimedia ---------------------------------------------------------------------------

    void multimedia_data() {
        // Row of the multimedia list to choose.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("assignment");
        // The list's first and last rows and a middle one, each with its text and stored value.
        QTest::newRow("first row") << 0 << "Media player" << 0x00FC;
        QTest::newRow("mute") << 5 << "Mute" << 0x00F5;
        QTest::newRow("last row") << 11 << "My Computer" << 0x00F3;
    }
    // Captures a combination first and then switches to Multimedia. The edit must hide, the list
    // must start with no row chosen, and the chosen row decides the stored value.
    void multimedia() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, assignment);
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            // A combination captured first must not show through.
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_A, KEY_B});
            click(button(d, CDialogCurKeyFun::IdMultimedia));
            auto* list = control<quillLib::CQuillComBox>(d, CDialogCurKeyFun::IdMultimediaList);
            QVERIFY(list->isVisible());
            QVERIFY(!control<quillLib::CQuillEditEx>(d, CDialogCurKeyFun::IdKeyEdit)->isVisible());
            // The list has twelve rows, from 0 to 11.
            QCOMPARE(list->count(), 12);
            // No row is preselected, even though a combination was captured just before.
            QCOMPARE(list->currentIndex(), -1);
            QCOMPARE(list->itemText(row), text);
            list->setCurrentIndex(row);
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), KeyFunctionMode::Multimedia);
        // A multimedia choice reports one key in the result.
        QCOMPARE(dialog.result().keyCount, 1);
        Store store;
        QCOMPARE(int(store.assign(dialog)), assignment);
    }

    // --- OK without a choice, Cancel, back ------------------------------------------------------

    void nothingChosenEndsWithCancel_data() {
        // Id of the kind button to click, or 0 for none.
        QTest::addColumn<int>("kind");
        // Keys sent after the kind is chosen, or on their own when kind is 0.
        QTest::addColumn<QList<int>>("pressed");
        QTest::newRow("no kind chosen") << 0 << QList<int>{KEY_A};
        QTest::newRow("combination without a key") << int(CDialogCurKeyFun::IdCombination) << QList<int>{};
        // A capture holding only an unmapped key counts as no keys.
        QTest::newRow("combination of an unknown key")
            << int(CDialogCurKeyFun::IdCombination) << QList<int>{KEY_POWER};
        QTest::newRow("multimedia without a row") << int(CDialogCurKeyFun::IdMultimedia) << QList<int>{};
    }
    // OK without a usable choice ends Rejected. A Ctrl + A captured under Key combination before
    // the switch must not count as a choice for the later kind.
    void nothingChosenEndsWithCancel() {
        QFETCH(int, kind);
        QFETCH(QList<int>, pressed);
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            // With kind 0 these keys reach a dialog with no kind chosen, so they are not taken.
            pressKeys(d, pressed);
            if (kind != 0) {
                // An earlier capture is no choice of the kind chosen now.
                click(button(d, CDialogCurKeyFun::IdCombination));
                pressKeys(d, {KEY_LEFTCTRL, KEY_A});
                // Clicking Key combination again starts a new, empty capture. Multimedia switches
                // away from the old one.
                click(button(d, kind));
                pressKeys(d, pressed);
            }
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    // Id of the button that closes the dialog.
    void cancelAndBackEndWithCancel_data() {
        QTest::addColumn<int>("closer");
        QTest::newRow("cancel") << int(CDialogCurKeyFun::IdCancel);
        QTest::newRow("back") << int(CDialogCurKeyFun::IdBack);
    }
    // Cancel and Back both end the dialog Rejected, even with a key captured.
    void cancelAndBackEndWithCancel() {
        QFETCH(int, closer);
        CDialogCurKeyFun dialog;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_A});
            click(button(d, closer));
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    // --- Reset ----------------------------------------------------------------------------------

    void resetAnsweredWithCancelChangesNothing() {
        // Answers the reset question with Cancel while keys are held. The capture must go on: B
        // and then C replace the plain key next to the held Ctrl.
        CDialogCurKeyFun dialog;
        QString message;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_LEFTCTRL, KEY_A});
            // Queued before Reset, since Reset opens the question.
            answerMessage(QDialog::Rejected, &message);
            click(button(d, CDialogCurKeyFun::IdReset));
            QVERIFY(d.isVisible());
            QCOMPARE(d.mode(), KeyFunctionMode::Combination);
            // The capture goes on with the keys still held.
            pressKeys(d, {KEY_B});
            QCOMPARE(editText(d), namesOf({KEY_LEFTCTRL, KEY_B}));
            // C replaces B, so the result is Ctrl + C, the same value as the "Ctrl A, B, C" row.
            pressKeys(d, {KEY_C});
            click(button(d, CDialogCurKeyFun::IdOk));
        });
        QCOMPARE(message, kResetQuestion);
        QCOMPARE(ended, int(QDialog::Accepted));
        Store store;
        QCOMPARE(int(store.assign(dialog)), 0x06E0);
    }

    // The question replaces the key's function: Enter at once takes the safe choice.
    void resetAnsweredWithEnterKeepsTheKey() {
        // The question's own focus decides what Enter answers.
        CDialogCurKeyFun dialog;
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            click(button(d, CDialogCurKeyFun::IdMultimedia));
            ModalRunner::pushAnswer(ModalRunner::interact([](QDialog& question) {
                QCOMPARE(static_cast<CDialogMessagebox&>(question).messageText(), kResetQuestion);
                // Return goes to the widget the message box focused by itself, not to a chosen
                // button.
                QTest::keyClick(question.focusWidget(), Qt::Key_Return);
                QVERIFY2(!question.isVisible(), "Enter did not answer the question");
            }));
            click(button(d, CDialogCurKeyFun::IdReset));
            QVERIFY(d.isVisible());
            // The dialog stays open and keeps the kind chosen before the question.
            QCOMPARE(d.mode(), KeyFunctionMode::Multimedia);
        });
    }

    // Confirming reset ends the dialog Accepted in Reset mode. Storing the result clears the key's
    // assignment and the code of the macro slot that held that same value.
    void resetConfirmedFreesTheKey() {
        Store store;
        // The key is preset to the same value that macro slot 0 records as its code below.
        store.store.current().keys[kKeyA] = 0x81;
        store.store.current().keys[kKeyA + 1] = 0x04E0;
        // Slot 0 points back at the key's value, so the reset has a slot to clear.
        store.store.current().macroSlots[0].code = 0x81;
        CDialogCurKeyFun dialog;
        QString message;
        const int ended = runWith(dialog, [&](CDialogCurKeyFun& d) {
            answerMessage(QDialog::Accepted, &message);
            // Reset with the question accepted ends the whole dialog, without OK.
            click(button(d, CDialogCurKeyFun::IdReset));
        });
        QCOMPARE(message, kResetQuestion);
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), KeyFunctionMode::Reset);
        QCOMPARE(int(store.assign(dialog)), 0);
        // The macro slot's code was cleared by the same assignKey call.
        QCOMPARE(store.store.current().macroSlots[0].code, 0);
    }

    // --- Size -------------------------------------------------------------------------------------

    void scalesToTheScreen_data() {
        // Screen area given to setScreenArea.
        QTest::addColumn<QSize>("screen");
        // Expected dialog size.
        QTest::addColumn<QSize>("size");
        // Expected OK button geometry in dialog coordinates.
        QTest::addColumn<QRect>("okButton");
        // Expected geometry of the Key combination button.
        QTest::addColumn<QRect>("combinationButton");
        QTest::newRow("1920x1040") << kFullHd << QSize(1152, 728) << QRect(865, 646, 111, 49)
                                   << QRect(31, 151, 319, 59);
        // A screen this small leaves the dialog at 724x446 with the buttons unscaled, which the
        // other rows scale up from.
        QTest::newRow("narrow and low screen keeps the design size")
            << QSize(1206, 637) << QSize(724, 446) << QRect(544, 396, 70, 30) << QRect(20, 93, 200, 36);
        // Only the width grows: the dialog becomes 840 wide, the height stays 446, and the buttons
        // widen while keeping their height.
        QTest::newRow("only wider") << QSize(1400, 600) << QSize(840, 446) << QRect(631, 396, 81, 30)
                                    << QRect(23, 93, 232, 36);
    }
    // Sets the screen area before the run, since the size is fixed when the dialog opens. It then
    // checks the dialog and two buttons against the row.
    void scalesToTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QSize, size);
        QFETCH(QRect, okButton);
        QFETCH(QRect, combinationButton);
        CDialogCurKeyFun dialog;
        dialog.setScreenArea(screen);
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            QCOMPARE(d.size(), size);
            QCOMPARE(button(d, CDialogCurKeyFun::IdOk)->geometry(), okButton);
            QCOMPARE(button(d, CDialogCurKeyFun::IdCombination)->geometry(), combinationButton);
        });
    }

    void titleNamesTheKey() {
        // Language 0 gives the Chinese texts below, and cleanup() switches back to English
        // afterwards.
        setLanguage(0);
        CDialogCurKeyFun dialog;
        dialog.setKeyName(QStringLiteral("Esc"));
        runWith(dialog, [](CDialogCurKeyFun& d) {
            // The title ends with the key name passed to setKeyName.
            QCOMPARE(control<quillLib::CQuillText>(d, CDialogCurKeyFun::IdTitle)->text(),
                     QStringLiteral("设置按键功能：Esc"));
            QCOMPARE(button(d, CDialogCurKeyFun::IdMacro)->text(), QStringLiteral("宏"));
        });
    }

    // --- Pictures -------------------------------------------------------------------------------

    void screenshots_data() {
        // Language number for setLanguage: 1 is English and 0 is Chinese, as in cleanup() and
        // titleNamesTheKey.
        QTest::addColumn<int>("language");
        // Suffix that keeps each language's pictures apart.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("english") << 1 << QStringLiteral("en");
        QTest::newRow("chinese") << 0 << QStringLiteral("zh");
    }
    // Walks through each kind in one run and saves a picture after each step. Each picture must
    // differ from the one before, so a step that changed nothing on screen fails.
    void screenshots() {
        QFETCH(int, language);
        QFETCH(QString, suffix);
        setLanguage(language);
        Library library;
        Store store;
        // Two bound macros, so the tree shows both in-use and free images.
        store.bind({library / "games/a.qx", library / "office/e.qx"});
        CDialogCurKeyFun dialog;
        // The full-HD area gives the pictures the same size on every machine.
        dialog.setScreenArea(kFullHd);
        dialog.setKeyName(QStringLiteral("Caps"));
        library.offer(dialog, store);
        // Each step changes what the dialog shows: its picture differs from the one before.
        runWith(dialog, [&](CDialogCurKeyFun& d) {
            const QImage start = shoot(d, QStringLiteral("keyfun_start_") + suffix);
            // The picture covers the whole dialog at its own size.
            QCOMPARE(start.size(), d.size());
            click(button(d, CDialogCurKeyFun::IdCombination));
            pressKeys(d, {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A});
            QCOMPARE(editText(d), QStringLiteral("Ctrl + Shift + A"));
            const QImage combination = shoot(d, QStringLiteral("keyfun_combination_") + suffix);
            QVERIFY(combination != start);
            click(button(d, CDialogCurKeyFun::IdMacro));
            // Opens both folders so the bound and free macros inside them are visible in the
            // picture.
            for (const char* folder : {"games", "office"}) {
                treeItem(d, QString::fromLatin1(folder))->setExpanded(true);
            }
            QVERIFY(macroTree(d)->isVisible());
            // b is a free macro inside "games", which is now open, so its selection shows.
            macroTree(d)->selectItem(treeItem(d, QStringLiteral("b")));
            const QImage macro = shoot(d, QStringLiteral("keyfun_macro_") + suffix);
            QVERIFY(macro != combination);
            click(button(d, CDialogCurKeyFun::IdMultimedia));
            auto* list = control<quillLib::CQuillComBox>(d, CDialogCurKeyFun::IdMultimediaList);
            QVERIFY(list->isVisible());
            // Chooses row 5 so the list shows a chosen row in the picture.
            list->setCurrentIndex(5);
            const QImage multimedia = shoot(d, QStringLiteral("keyfun_multimedia_") + suffix);
            QVERIFY(multimedia != macro);
        });
    }
};

// Qt Test's entry point: it creates the application and runs every private slot of
// TestKeyFunction, with each `_data` table first.
QTEST_MAIN(TestKeyFunction)
#include "KeyFunctionTest.moc"
