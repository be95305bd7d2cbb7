// The macro editor as the main window runs it: a library in a temporary folder, key presses and
// releases with real Linux key codes and time stamps, prompts and messages answered through
// ModalRunner, popup menus answered by the test.
#include "CQuillButtonBase.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillListBoxST.h"
#include "CQuillMenu.h"
#include "CQuillRadioButton.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "GuiTestSupport.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/logger/CLogger.h"
#include "core/profile/ProfileStore.h"
#include "gui/dialogs/CDialogInputBox.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/macro/CMacroLibraryPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <linux/input-event-codes.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

using namespace qx;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Offset between an evdev key code and the native scan code a QKeyEvent carries: KEY_A is sent as
// KEY_A + 8.
constexpr std::uint32_t kXkbOffset = 8;
// The screen area each fixture editor is given. opensOnAMissingRootAndCreatesIt checks that the
// editor sizes itself to 1152 by 728 on it.
const QSize kFullHd(1920, 1040);
/// What a new (empty) macro records with: the repeat view shows "1".
const Bytes kHeaderOnce = {1, 0, 0, 0, 1, 0, 0, 0};
/// Plays once: A down, 100 ms, A up, 200 ms, B down, B up.
const Bytes kSixEvents = {1,   0,    0, 0, 1, 0, 0,   0,    0x04, 0x80, 0,    0, 0,
                          100, 0x04, 0, 0, 0, 0, 200, 0x05, 0x80, 0,    0x05, 0, 0};

// Takes `a` by value, so neither operand changes. This builds test files such as kHeaderOnce +
// events.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// A key press or release as X11 and Wayland deliver it: the hardware code is the evdev code + 8.
void sendKey(QWidget* target, std::uint32_t evdev, bool down, ulong timestamp,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    // The Qt key is left unknown, so only the native scan code tells which key it is, as with a
    // real keyboard whose layout Qt does not map.
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, modifiers,
                    evdev + kXkbOffset, 0, 0, QString(), autoRepeat);
    // The recorder works out delays from the difference between time stamps. A press at 5000 and a
    // release at 5120 give a 120 ms delay.
    event.setTimestamp(timestamp);
    // sendEvent delivers at once, so the key list can be checked right after the call without
    // running the event loop.
    QApplication::sendEvent(target, &event);
}

/// Answers the next modal with a message box of exactly this text.
void expectMessage(const QString& text) {
    // Queues the answer for the next modal. cleanup requires every queued answer to be used, so
    // each expectation must match a dialog the test really opens.
    ModalRunner::pushAnswer(ModalRunner::answerWith(QDialog::Accepted, [text](QDialog& dialog) {
        auto* box = qobject_cast<CDialogMessagebox*>(&dialog);
        // A failed QVERIFY2 or QCOMPARE inside the lambda returns from the lambda only; Qt Test
        // still records the failure.
        QVERIFY2(box != nullptr, qPrintable(QStringLiteral("expected a message box, got ") +
                                            QString::fromLatin1(dialog.metaObject()->className())));
        QCOMPARE(box->messageText(), text);
    }));
}

void expectMessageKey(const char* key) {
    // The expected text comes from uiText, so the check holds in whichever language is set.
    expectMessage(uiText(key));
}

/// Answers the next input box by typing `text` (text mode) and OK.
void answerText(const QString& text) {
    ModalRunner::pushAnswer(ModalRunner::interact([text](QDialog& dialog) {
        // The reference dynamic_cast throws std::bad_cast if the next modal is not an input box.
        auto& box = dynamic_cast<CDialogInputBox&>(dialog);
        // A box in key-capture mode would take the typed text as key presses, so text mode is
        // required here.
        QVERIFY(!box.captureKeyMode());
        QTest::keyClicks(box.focusWidget(), text);
        // Finds OK by its control id rather than by label, so the answer works in either language.
        for (auto* button : box.findChildren<quillLib::CQuillButtonBase*>()) {
            if (button->controlId() == CDialogSmallBox::IdOk) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }));
}

/// Answers the next input box in key mode with a press of `evdev` (0: none) and OK.
void answerKey(std::uint32_t evdev) {
    ModalRunner::pushAnswer(ModalRunner::interact([evdev](QDialog& dialog) {
        auto& box = dynamic_cast<CDialogInputBox&>(dialog);
        QVERIFY(box.captureKeyMode());
        // Code 0 confirms the box without a key press; aKeyAnswerWithoutAKeyChangesNothing relies
        // on this.
        if (evdev != 0) {
            sendKey(&box, evdev, true, 1);
        }
        for (auto* button : box.findChildren<quillLib::CQuillButtonBase*>()) {
            if (button->controlId() == CDialogSmallBox::IdOk) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }));
}

/// A library with a few macros, the editor open on it, and what the editor logged.
class EditorFixture {
public:
    // m_folder is declared before m_logger, so the temporary folder exists before the logger opens
    // its file inside it. Three files are written: six.qx and games/other.qx with six events each,
    // and empty.qx with zero bytes and no header.
    EditorFixture() : m_logger(m_folder / "log", "editor.log") {
        // create_directories also creates root() itself, which the TempFolder does not contain at
        // first.
        std::filesystem::create_directories(root() / "games");
        test::writeAll(root() / "six.qx", kSixEvents);
        test::writeAll(root() / "games" / "other.qx", kSixEvents);
        test::writeAll(root() / "empty.qx", {});
    }

    // Computed on each call, so tests that remove or rewrite files under it before open() see the
    // same path.
    std::filesystem::path root() const { return m_folder / "root" / "KeyboardNum61"; }

    /// The editor on the fixture's one read-only profile, or on the bindings given.
    CDialogEditPage& open(std::optional<MacroBindings> bindings = std::nullopt) {
        // A second open() replaces m_editor, which destroys the previous editor first.
        m_editor = bindings ? std::make_unique<CDialogEditPage>(root(), std::move(*bindings), m_logger)
                            : std::make_unique<CDialogEditPage>(root(), &m_profile, m_logger);
        m_editor->setScreenArea(kFullHd);
        // Replaces the popup menu. The chooser records the id stored in each offered action's data
        // and answers with m_nextCommand.
        m_editor->setMenuChooser([this](quillLib::CQuillMenu& menu, const QPoint&) {
            ++m_menusShown;
            m_offered.clear();
            for (const QAction* action : menu.actions()) {
                m_offered.append(action->data().toInt());
            }
            const int chosen = m_nextCommand;
            // Reset to 0, so a menu opened later without keyListMenu or treeMenu gets 0, meaning
            // nothing chosen.
            m_nextCommand = 0;
            return chosen;
        });
        m_editor->show();
        return *m_editor;
    }

    CDialogEditPage& editor() { return *m_editor; }
    // findChild returns the first match, which assumes the editor has one tree. The same holds for
    // the key list, count edit and event combo below.
    quillLib::CQuillTreeCtrl* tree() { return m_editor->findChild<quillLib::CQuillTreeCtrl*>(); }
    quillLib::CQuillListBoxST* keyList() { return m_editor->findChild<quillLib::CQuillListBoxST*>(); }
    // Linear search by control id. Returns nullptr when no child of type T has that id, so
    // clickButton on a missing id would click nothing.
    template <typename T = quillLib::CQuillButtonBase> T* button(int id) {
        for (T* b : m_editor->findChildren<T*>()) {
            if (b->controlId() == id) {
                return b;
            }
        }
        return nullptr;
    }
    quillLib::CQuillEditEx* countEdit() { return m_editor->findChild<quillLib::CQuillEditEx*>(); }
    quillLib::CQuillComBox* eventList() { return m_editor->findChild<quillLib::CQuillComBox*>(); }

    QTreeWidgetItem* item(const QString& text) {
        // MatchRecursive also searches inside folders. With duplicate names the first found item
        // is taken.
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    /// Clicks the tree item with this text (its folder opened first).
    void clickItem(const QString& text) {
        QTreeWidgetItem* it = item(text);
        QVERIFY2(it != nullptr, qPrintable(text));
        // Opens every parent folder, because an item inside a collapsed folder has an empty visual
        // rect and the click would land elsewhere.
        for (QTreeWidgetItem* p = it->parent(); p != nullptr; p = p->parent()) {
            p->setExpanded(true);
        }
        const QRect rect = tree()->visualItemRect(it);
        // A real mouse click on the viewport, so the tree reports the selection to the editor as a
        // user's click would.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void clickButton(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    // Sets the row directly, with no mouse click, so the editor sees only the current-row change.
    void selectLine(int row) { keyList()->setCurrentRow(row); }
    /// A double click as the window system sends it: press, release, then the double click.
    void doubleClickLine(int row) {
        const QPoint at = keyList()->visualItemRect(keyList()->item(row)).center();
        // The first click comes before the double click, matching the press-release-doubleclick
        // order of a real double click.
        QTest::mouseClick(keyList()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(keyList()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    /// Right-clicks the selected key-list line and chooses `command` from the menu.
    void keyListMenu(int command) {
        // Stored before the click, because the chooser reads it when the menu opens during that
        // click.
        m_nextCommand = command;
        const QRect rect = keyList()->visualItemRect(keyList()->currentItem());
        QTest::mouseClick(keyList()->viewport(), Qt::RightButton, Qt::NoModifier, rect.center());
    }
    /// Right-clicks in the tree (on the item with this text, or on no item) and chooses `command`.
    void treeMenu(const QString& text, int command) {
        m_nextCommand = command;
        // An empty text right-clicks 5 px inside the viewport's bottom-left corner, which holds no
        // item for the short fixture tree.
        QTreeWidgetItem* it = text.isEmpty() ? nullptr : item(text);
        const QPoint at =
            it != nullptr ? tree()->visualItemRect(it).center() : QPoint(5, tree()->viewport()->height() - 5);
        QTest::mouseClick(tree()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        // A context-menu event at the same point follows the right click, with its global position
        // mapped from the viewport.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree()->viewport(), &menu);
    }
    /// Picks an entry of the insert-event list as the user does: drop it down, choose.
    void insertEvent(InsertKind kind) {
        // The list is dropped down and closed before the choice, as when a user opens it.
        eventList()->showPopup();
        eventList()->hidePopup();
        // The InsertKind value is used as the row index, so the enum's order must match the list's
        // rows. activated is emitted because that, not the index change, is what a user's choice
        // sends.
        eventList()->setCurrentIndex(static_cast<int>(kind));
        emit eventList()->activated(static_cast<int>(kind));
    }
    QStringList lines() {
        QStringList texts;
        for (int i = 0; i < keyList()->count(); ++i) {
            texts << keyList()->item(i)->text();
        }
        return texts;
    }
    // Icon index per line. For kSixEvents this gives 1 for a press, 2 for a delay and 0 for a
    // release.
    QList<int> lineImages() {
        QList<int> images;
        for (int i = 0; i < keyList()->count(); ++i) {
            images << keyList()->item(i)->data(quillLib::CQuillListBoxST::IconIndexRole).toInt();
        }
        return images;
    }
    // Rereads the whole log file on each call, so it includes every line logged so far.
    std::string log() { return test::readText(m_logger.path()); }
    void useSlot(int slot, const std::filesystem::path& macro) {
        // Slot n gets code 129 + n, so slot 0 gets 129. It is written into m_profile, which open()
        // hands to the editor by pointer, so call this before open().
        m_profile.macroSlots[static_cast<std::size_t>(slot)].code = 129 + slot;
        const std::string path = macro.native();
        std::copy(path.begin(), path.end(),
                  m_profile.macroSlots[static_cast<std::size_t>(slot)].path.begin());
    }
    const QList<int>& offered() const { return m_offered; }
    int menusShown() const { return m_menusShown; }
    std::filesystem::path folder() const { return m_folder.path(); }
    /// Right-clicks key-list line `row` and chooses `command` from the menu.
    void rightClickLine(int row, int command) {
        m_nextCommand = command;
        // Clicks the given row's own rect, not the current item's, to show that the menu acts on
        // the line clicked.
        const QPoint at = keyList()->visualItemRect(keyList()->item(row)).center();
        QTest::mouseClick(keyList()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    }
    /// Keyboard grabber while recording: where the window system sends every key.
    QWidget* keyTarget() {
        // During a recording the editor grabs the keyboard (recordsKeysWithTheirDelays checks
        // this). Otherwise keys go to the editor itself.
        return QWidget::keyboardGrabber() != nullptr ? QWidget::keyboardGrabber() : m_editor.get();
    }

private:
    // Members are destroyed in reverse order. m_editor, declared after them, goes first, so it
    // never outlives the profile it points to or the logger it writes to.
    test::TempFolder m_folder{"macro_editor"};
    LOGGER::CLogger m_logger;
    ProfileConfig m_profile{};
    std::unique_ptr<CDialogEditPage> m_editor;
    QList<int> m_offered;
    // 0 means no command is chosen from the next menu.
    int m_nextCommand = 0;
    int m_menusShown = 0;
};

/// Answers the next message box (a question) with `result` after checking its text.
void answerQuestion(const char* key, int result) {
    // The dialog returns `result` after its text is checked, so a question can be answered either
    // way.
    ModalRunner::pushAnswer(ModalRunner::answerWith(result, [key](QDialog& dialog) {
        auto* box = qobject_cast<CDialogMessagebox*>(&dialog);
        QVERIFY(box != nullptr);
        QCOMPARE(box->messageText(), uiText(key));
    }));
}

/// Answers the next question as a user at the keyboard: Enter on what has the focus when it opens.
void answerQuestionWithEnter(const char* key) {
    ModalRunner::pushAnswer(ModalRunner::interact([key](QDialog& dialog) {
        auto& box = dynamic_cast<CDialogMessagebox&>(dialog);
        QCOMPARE(box.messageText(), uiText(key));
        // Whatever has the focus when the question opens decides the answer.
        // importAsksBeforeReplacingAndKeepsNamesApart shows that Enter keeps the existing macro.
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
        QVERIFY2(!box.isVisible(), "Enter did not answer the question");
    }));
}

/// Answers the next file chooser with `file`.
void chooseFile(const std::filesystem::path& file) {
    ModalRunner::pushAnswer(ModalRunner::answerWith(QDialog::Accepted, [file](QDialog& dialog) {
        // The path is selected and the dialog accepted, as if the user picked that file.
        dynamic_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(file.native()));
    }));
}

} // namespace

class TestMacroEditor : public QObject {
    Q_OBJECT

    /// The rows of a test run in each language.
    static void languages() {
        // Language 0 is Simplified Chinese and 1 is English; tests pass the value to setLanguage.
        QTest::addColumn<int>("language");
        QTest::newRow("zh-CHS") << 0;
        QTest::newRow("english") << 1;
    }

private slots:
    void initTestCase() { guitest::initGuiTest(); }
    // A fresh queue of answers, so that one failed test leaves nothing for the next.
    void init() { guitest::initGuiTest(); }
    // Returns to English, because most tests compare against English literals such as "Stop
    // (Alt+S)".
    void cleanup() {
        setLanguage(1);
        // Any unused answer means a dialog the test expected never opened.
        QCOMPARE(ModalRunner::pendingAnswers(), 0);
        // A recording left running would keep the keyboard grabbed for the next test.
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    // --- Opening and showing -------------------------------------------------------------------

    void opensOnAMissingRootAndCreatesIt() {
        EditorFixture f;
        // The root is gone when the editor opens; the editor must create it and show an empty
        // tree.
        std::filesystem::remove_all(f.root());
        CDialogEditPage& editor = f.open();
        QVERIFY(std::filesystem::is_directory(f.root()));
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        QCOMPARE(editor.size(), QSize(1152, 728));
    }

    void showsTheClickedMacro() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        // kSixEvents traced: A down, 100 ms, A up, 200 ms, B down, B up. Presses and releases of
        // one key share a text and differ only by icon.
        QCOMPARE(f.lines(), (QStringList{"A", "100 ms", "A", "200 ms", "B", "B"}));
        QCOMPARE(f.lineImages(), (QList<int>{1, 2, 0, 2, 1, 0}));
        QVERIFY(f.countEdit()->isVisible());
        QCOMPARE(f.countEdit()->text(), QStringLiteral("1"));
        f.clickItem(QStringLiteral("games"));
        // A folder has no events: the key list empties and no macro is shown.
        QCOMPARE(f.lines(), QStringList());
        QVERIFY(f.editor().shownMacroPath().empty());
    }

    void showsOneLinePerEventWithinTheLimits_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("firstLine");
        Bytes keys = kHeaderOnce;
        Bytes delays = kHeaderOnce;
        // keys holds 100 three-byte records alternating A down and A up; delays holds 100 records
        // of 10 ms each.
        for (int i = 0; i < 100; ++i) {
            keys = keys + Bytes{0x04, static_cast<std::uint8_t>(i % 2 == 0 ? 0x80 : 0), 0};
            delays = delays + Bytes{0, 0, 10};
        }
        // Only the first 40 key records are loaded, but up to 80 delays: the limits differ for key
        // events and delays.
        QTest::newRow("100 key records: the first 40") << keys << 40 << QStringLiteral("A");
        QTest::newRow("100 delays: the first 80") << delays << 80 << QStringLiteral("10 ms");
        QTest::newRow("key with delay bits: one line")
            << (kHeaderOnce + Bytes{0x04, 0x81, 0x2C}) << 1 << QStringLiteral("300 ms, A");
        QTest::newRow("neither key nor delay: one line")
            << (kHeaderOnce + Bytes{0, 0x80, 0}) << 1 << QStringLiteral("0 ms");
        // Five bytes, short of the eight-byte header, give no lines, yet the count still shows 1.
        QTest::newRow("short header") << Bytes{0, 0, 0, 0, 9} << 0 << QString();
    }
    void showsOneLinePerEventWithinTheLimits() {
        QFETCH(Bytes, file);
        QFETCH(int, lineCount);
        QFETCH(QString, firstLine);
        EditorFixture f;
        // Replaces the fixture's six.qx before the editor opens, so the first load reads this
        // content.
        test::writeAll(f.root() / "six.qx", file);
        f.open();
        f.clickItem(QStringLiteral("six"));
        QCOMPARE(f.lines().size(), lineCount);
        // The loaded macro and the key list must hold the same number of events.
        QCOMPARE(static_cast<int>(f.editor().currentMacro().events.size()), lineCount);
        QCOMPARE(f.lines().value(0), firstLine);
        QCOMPARE(f.countEdit()->text(), QStringLiteral("1"));
    }

    void aFifoOrAHugeFileNeitherHangsNorFloods() {
        EditorFixture f;
        // Opening a FIFO for reading blocks until a writer appears, so the editor must not open it
        // blockingly or the test would hang.
        QCOMPARE(::mkfifo((f.root() / "pipe.qx").c_str(), 0600), 0);
        // Ten MiB of a single byte value; only 40 lines come out, the same cap as for key records.
        test::writeText(f.root() / "huge.qx", std::string(10 * 1024 * 1024, '\x04'));
        f.open();
        f.clickItem(QStringLiteral("pipe"));
        QCOMPARE(f.lines(), QStringList());
        f.clickItem(QStringLiteral("huge"));
        QCOMPARE(f.lines().size(), 40);
    }

    // --- Recording -----------------------------------------------------------------------------

    void recordsKeysWithTheirDelays_data() {
        QTest::addColumn<bool>("autoDelay");
        QTest::addColumn<ulong>("gap");
        QTest::addColumn<Bytes>("events");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("120 ms, automatic delay")
            << true << 120ul << Bytes{0x04, 0x80, 0, 0, 0, 0x78, 0x04, 0, 0}
            << QStringList{"A", "120 ms", "A"};
        QTest::newRow("no automatic delay")
            << false << 120ul << Bytes{0x04, 0x80, 0, 0x04, 0, 0} << QStringList{"A", "A"};
        QTest::newRow("0 ms gap adds no delay")
            << true << 0ul << Bytes{0x04, 0x80, 0, 0x04, 0, 0} << QStringList{"A", "A"};
        QTest::newRow("40 s gap keeps the longest delay")
            << true << 40000ul << Bytes{0x04, 0x80, 0, 0, 0x7F, 0xFF, 0x04, 0, 0}
            << QStringList{"A", "32767 ms", "A"};
    }
    void recordsKeysWithTheirDelays() {
        QFETCH(bool, autoDelay);
        QFETCH(ulong, gap);
        QFETCH(Bytes, events);
        QFETCH(QStringList, lines);
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("empty"));
        if (!autoDelay) {
            // Automatic delay is on when the editor opens; one click turns it off.
            f.clickButton(CDialogEditPage::IdAutoDelay);
        }
        f.clickButton(CDialogEditPage::IdRecord);
        QVERIFY(f.editor().isRecording());
        QCOMPARE(QWidget::keyboardGrabber(), static_cast<QWidget*>(&f.editor()));
        sendKey(f.keyTarget(), KEY_A, true, 5000);
        sendKey(f.keyTarget(), KEY_A, false, 5000 + gap);
        QCOMPARE(f.lines(), lines);
        // The current row follows the line recorded last.
        QCOMPARE(f.keyList()->currentRow(), lines.size() - 1);
        f.clickButton(CDialogEditPage::IdRecord);
        QVERIFY(!f.editor().isRecording());
        // The file is written when the recording stops: the header, then the recorded records.
        QCOMPARE(test::readAll(f.root() / "empty.qx"), kHeaderOnce + events);
        // The log ends in 1 when a recording was saved and in 0 when nothing was recorded, as
        // aRecordingWithoutKeysLeavesTheFile checks.
        QVERIFY(f.log().find("[CDialogEditPage::OnBnClickedBtnRecord] 1") != std::string::npos);
    }

    void ctrlZTakesBackARecordingButIsRecordedDuringOne() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.editor().activateWindow();
        // Waits until the window is active before the Ctrl+Z and Ctrl+Y key clicks are sent to it.
        QVERIFY(QTest::qWaitForWindowActive(&f.editor()));
        const Bytes before = test::readAll(f.root() / "six.qx");
        const QStringList linesBefore = f.lines();
        // Automatic delay off, so the one key press becomes exactly one record.
        f.clickButton(CDialogEditPage::IdAutoDelay);
        f.clickButton(CDialogEditPage::IdRecord);
        sendKey(f.keyTarget(), KEY_B, true, 10);
        f.clickButton(CDialogEditPage::IdRecord);
        const Bytes recorded = test::readAll(f.root() / "six.qx");
        // The recording replaces all six events, and the header returns to one play.
        QCOMPARE(recorded, (kHeaderOnce + Bytes{0x05, 0x80, 0}));

        // During a recording Ctrl+Z is the recording's: nothing is undone.
        f.clickButton(CDialogEditPage::IdRecord);
        QTest::keyClick(&f.editor(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.editor().isRecording());
        f.clickButton(CDialogEditPage::IdRecord);
        // The second recording, stopped at once, leaves the file as the first recording left it.
        QCOMPARE(test::readAll(f.root() / "six.qx"), recorded);

        QTest::keyClick(&f.editor(), Qt::Key_Z, Qt::ControlModifier);
        // Outside a recording Ctrl+Z restores both the file and the lines from before the first
        // recording.
        QCOMPARE(test::readAll(f.root() / "six.qx"), before);
        QCOMPARE(f.lines(), linesBefore);
        QTest::keyClick(&f.editor(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(test::readAll(f.root() / "six.qx"), recorded);
        QCOMPARE(f.lines(), QStringList{"B"});
    }

    void recordingTakesTheRepeatSettings() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.countEdit()->selectAll();
        // Select-all then typing replaces the count, so the header stores 7 instead of 1.
        QTest::keyClicks(f.countEdit(), QStringLiteral("7"));
        f.clickButton(CDialogEditPage::IdRecord);
        sendKey(f.keyTarget(), KEY_B, true, 10);
        f.clickButton(CDialogEditPage::IdRecord);
        // Byte 4 of the header holds the count; the recording keeps 7.
        QCOMPARE(test::readAll(f.root() / "six.qx"), (Bytes{1, 0, 0, 0, 7, 0, 0, 0, 0x05, 0x80, 0}));
    }

    void recordingLeavesOutSystemKeysAndRepeatReleases() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("empty"));
        f.clickButton(CDialogEditPage::IdAutoDelay);
        f.clickButton(CDialogEditPage::IdRecord);
        // Trace: Alt, Alt+X, Alt release and F10 are left out; the A press is kept. The
        // auto-repeat release is dropped, the auto-repeat press is kept, and Esc is kept. That
        // leaves three press records.
        sendKey(f.keyTarget(), KEY_LEFTALT, true, 1);
        sendKey(f.keyTarget(), KEY_X, true, 2, Qt::AltModifier);
        sendKey(f.keyTarget(), KEY_LEFTALT, false, 3, Qt::AltModifier);
        sendKey(f.keyTarget(), KEY_F10, true, 4);
        sendKey(f.keyTarget(), KEY_A, true, 5);
        sendKey(f.keyTarget(), KEY_A, false, 6, Qt::NoModifier, true);
        sendKey(f.keyTarget(), KEY_A, true, 7, Qt::NoModifier, true);
        sendKey(f.keyTarget(), KEY_ESC, true, 8);
        // Esc is recorded as a key, not taken as a close request.
        QVERIFY2(f.editor().isVisible(), "Escape closed the editor during a recording");
        f.clickButton(CDialogEditPage::IdRecord);
        QCOMPARE(test::readAll(f.root() / "empty.qx"),
                 (kHeaderOnce + Bytes{0x04, 0x80, 0, 0x04, 0x80, 0, 0x29, 0x80, 0}));
    }

    void altSStopsTheRecordingAndIsNotRecorded() {
        // The stop button stays reachable from the keyboard while every key is recorded: by the
        // key it names, which no recording takes.
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("empty"));
        f.clickButton(CDialogEditPage::IdAutoDelay);
        f.clickButton(CDialogEditPage::IdRecord);
        QCOMPARE(f.button(CDialogEditPage::IdRecord)->text(), QStringLiteral("Stop (Alt+S)"));
        // A plain S is recorded, both its press and its release.
        sendKey(f.keyTarget(), KEY_S, true, 1); // S alone is a key like any other
        sendKey(f.keyTarget(), KEY_S, false, 2);
        sendKey(f.keyTarget(), KEY_LEFTALT, true, 3);
        // The left Alt press before this leaves no record, and Alt+S stops the recording without
        // being recorded.
        sendKey(f.keyTarget(), KEY_S, true, 4, Qt::AltModifier);
        QVERIFY(!f.editor().isRecording());
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(f.button(CDialogEditPage::IdRecord)->text(), QStringLiteral("Start recording"));
        // These releases come after the stop and the grab has ended, so they go to the editor and
        // add no lines.
        sendKey(&f.editor(), KEY_S, false, 5, Qt::AltModifier);
        sendKey(&f.editor(), KEY_LEFTALT, false, 6, Qt::AltModifier);
        QCOMPARE(f.lines(), (QStringList{"S", "S"}));
        QCOMPARE(test::readAll(f.root() / "empty.qx"), (kHeaderOnce + Bytes{0x16, 0x80, 0, 0x16, 0, 0}));
    }

    void keysForAFocusedControlAreRecordedToo() {
        // Without a grab (Wayland) keys go to the focused control: they are recorded all the same
        // and do not work the control.
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.clickButton(CDialogEditPage::IdAutoDelay);
        f.clickButton(CDialogEditPage::IdRecord);
        // Keys go straight to the tree, as without a grab. The Down arrow must not move the tree's
        // selection, yet it is recorded.
        sendKey(f.tree(), KEY_DOWN, true, 10);
        sendKey(f.tree(), KEY_DOWN, false, 20);
        QCOMPARE(f.tree()->selectedItem(), f.item(QStringLiteral("six")));
        f.clickButton(CDialogEditPage::IdRecord);
        QCOMPARE(test::readAll(f.root() / "six.qx"), (kHeaderOnce + Bytes{0x51, 0x80, 0, 0x51, 0, 0}));
    }

    void recordingStopsAtFortyKeys() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("empty"));
        f.clickButton(CDialogEditPage::IdRecord);
        // Forty events 10 ms apart alternating A down and up; with automatic delay on they give 40
        // key records and 39 delays.
        for (int i = 0; i < 40; ++i) {
            sendKey(f.keyTarget(), KEY_A, i % 2 == 0, 1000 + 10 * static_cast<ulong>(i));
        }
        const Macro forty = f.editor().currentMacro();
        QCOMPARE(forty.events.size(), std::size_t{79});
        // A forty-first key is ignored: neither the macro nor the list changes.
        sendKey(f.keyTarget(), KEY_B, true, 2000);
        QCOMPARE(f.editor().currentMacro(), forty);
        QCOMPARE(f.keyList()->count(), 79);
        f.clickButton(CDialogEditPage::IdRecord);
        // 8 header bytes plus 79 records of 3 bytes, 245 bytes.
        QCOMPARE(test::readAll(f.root() / "empty.qx").size(), std::size_t{8 + 3 * 79});
    }

    void aRecordingWithoutKeysLeavesTheFile() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.clickButton(CDialogEditPage::IdRecord);
        // Starting a recording clears the key list.
        QCOMPARE(f.lines(), QStringList());
        f.clickButton(CDialogEditPage::IdRecord);
        // Stopping with no key recorded leaves the file untouched, and the six lines come back.
        QCOMPARE(test::readAll(f.root() / "six.qx"), kSixEvents);
        QCOMPARE(f.lines().size(), 6);
        QVERIFY(f.log().find("[CDialogEditPage::OnBnClickedBtnRecord] 0") != std::string::npos);
    }

    void recordingNeedsASelectedMacro() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("games"));
        // A folder is selected, so Record answers with a message instead of starting.
        expectMessageKey("qx_macro_msg1");
        f.clickButton(CDialogEditPage::IdRecord);
        QVERIFY(!f.editor().isRecording());
    }

    void everyCommandIsRefusedWhileRecording_data() {
        QTest::addColumn<int>("control");
        // Each row tries one command during a recording. The rename, insert-event and tree-click
        // rows are told apart by their ids and driven in their own way.
        for (int id :
             {CDialogEditPage::IdClose, CDialogEditPage::IdNewMacro, CDialogEditPage::IdDeleteMacro,
              CDialogEditPage::IdNewFolder, CDialogEditPage::IdDeleteFolder, CDialogEditPage::IdImport,
              CDialogEditPage::IdExport, CDialogEditPage::IdLoopStop, CDialogEditPage::IdLoopCount}) {
            QTest::addRow("button %d", id) << id;
        }
        QTest::newRow("rename") << int(CDialogEditPage::CmdRename);
        QTest::newRow("insert event") << int(CDialogEditPage::IdEventList);
        QTest::newRow("tree click") << int(CDialogEditPage::IdTree);
    }
    void everyCommandIsRefusedWhileRecording() {
        QFETCH(int, control);
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.clickButton(CDialogEditPage::IdRecord);
        // One key recorded first, so the end of the test can show the recording kept its content.
        sendKey(f.keyTarget(), KEY_A, true, 1);
        // The until-released button's state is noted to show that clicking it changed nothing.
        const bool loopStop = f.button(CDialogEditPage::IdLoopStop)->isChecked();
        // Each refused command shows exactly one message; cleanup catches a second command that
        // consumed nothing or showed more.
        expectMessageKey("qx_macro_msg17");
        if (control == CDialogEditPage::CmdRename) {
            f.editor().libraryPanel().OnBnClickedButtonRename();
        } else if (control == CDialogEditPage::IdEventList) {
            f.insertEvent(InsertKind::Delay);
        } else if (control == CDialogEditPage::IdTree) {
            f.clickItem(QStringLiteral("empty"));
        } else {
            f.clickButton(control);
        }
        QVERIFY(f.editor().isVisible());
        QVERIFY(f.editor().isRecording());
        QCOMPARE(f.button(CDialogEditPage::IdLoopStop)->isChecked(), loopStop);
        QCOMPARE(f.tree()->selectedItem(), f.item(QStringLiteral("six")));
        // Neither the key-list menu nor a double click does anything.
        f.selectLine(0);
        f.keyListMenu(CDialogEditPage::CmdDeleteKey);
        // The chooser saw no actions: no key-list menu was offered during the recording.
        QVERIFY(f.offered().isEmpty());
        f.doubleClickLine(0);
        f.clickButton(CDialogEditPage::IdRecord);
        // Only the A press was recorded, and no refused command changed the file.
        QCOMPARE(test::readAll(f.root() / "six.qx"), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x04, 0x80, 0}));
        // The games folder survives the delete-folder row.
        QVERIFY(std::filesystem::exists(f.root() / "games"));
    }

    // --- Repeat settings -----------------------------------------------------------------------

    void repeatCountOutsideItsRangeBecomesOne_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("message");
        QTest::addColumn<int>("stored");
        // 0 and 70000 are out of range and give a message, with the count falling back to 1.
        // 65535, the largest count, is kept.
        QTest::newRow("0") << QStringLiteral("0") << true << 1;
        QTest::newRow("70000") << QStringLiteral("70000") << true << 1;
        QTest::newRow("65535") << QStringLiteral("65535") << false << 65535;
    }
    void repeatCountOutsideItsRangeBecomesOne() {
        QFETCH(QString, typed);
        QFETCH(bool, message);
        QFETCH(int, stored);
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.countEdit()->selectAll();
        // Sets 9 first, so the typed value is always a change from a known count.
        QTest::keyClicks(f.countEdit(), QStringLiteral("9"));
        if (message) {
            expectMessageKey("qx_macro_countrange");
        }
        f.countEdit()->selectAll();
        // Typed one character at a time. For "70000" the prefixes 7, 70, 700 and 7000 are in range
        // and only the last character brings the message. For "0" the first character does.
        QTest::keyClicks(f.countEdit(), typed);
        QCOMPARE(f.countEdit()->text(), QString::number(stored));
        const Bytes file = test::readAll(f.root() / "six.qx");
        // The count is read from header bytes 4 and 5, low byte first: 65535 is 0xFF, 0xFF.
        QCOMPARE(int(file[4] | file[5] << 8), stored);
        QVERIFY(f.log().find("[CDialogEditPage::OnEnChangeEditLoopCount] 1") != std::string::npos);
    }

    void repeatCountMayBeEmptyWhileTyping() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        // Rereads the file on each call, so it reports what is saved, not what the edit shows.
        const auto storedCount = [&f] {
            const Bytes file = test::readAll(f.root() / "six.qx");
            return int(file[4] | file[5] << 8);
        };
        f.countEdit()->selectAll();
        QTest::keyClick(f.countEdit(), Qt::Key_Backspace);
        // The edit may be left empty while typing, with no message.
        QCOMPARE(f.countEdit()->text(), QString());
        QTest::keyClicks(f.countEdit(), QStringLiteral("7"));
        QCOMPARE(f.countEdit()->text(), QStringLiteral("7"));
        QCOMPARE(storedCount(), 7);
        // Left empty, the edit shows the stored count again; the repeat button stores that.
        f.countEdit()->selectAll();
        QTest::keyClick(f.countEdit(), Qt::Key_Backspace);
        // Sent directly to stand for the user leaving the edit.
        emit f.countEdit()->editingFinished();
        QCOMPARE(f.countEdit()->text(), QStringLiteral("7"));
        // Cleared again, then the count button stores the stored count, 7, not an empty value.
        f.countEdit()->clear();
        f.clickButton(CDialogEditPage::IdLoopCount);
        QCOMPARE(f.countEdit()->text(), QStringLiteral("7"));
        QCOMPARE(storedCount(), 7);
    }

    void untilReleasedKeepsTheStoredCount() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.countEdit()->selectAll();
        QTest::keyClicks(f.countEdit(), QStringLiteral("5"));
        f.clickButton(CDialogEditPage::IdLoopStop);
        QVERIFY(!f.countEdit()->isVisible());
        // Until-released sets header byte 0 to 0, while byte 4 keeps the count of 5.
        QCOMPARE(Bytes(test::readAll(f.root() / "six.qx")).at(0), std::uint8_t{0});
        QCOMPARE(Bytes(test::readAll(f.root() / "six.qx")).at(4), std::uint8_t{5});
        // Clicking away and back reloads the macro from its file, which keeps the mode and the
        // hidden count.
        f.clickItem(QStringLiteral("games"));
        f.clickItem(QStringLiteral("six"));
        QVERIFY(!f.countEdit()->isVisible());
        QVERIFY(f.button(CDialogEditPage::IdLoopStop)->isChecked());
        f.clickButton(CDialogEditPage::IdLoopCount);
        // Returning to counted plays sets byte 0 back to 1.
        QCOMPARE(Bytes(test::readAll(f.root() / "six.qx")).at(0), std::uint8_t{1});
        QVERIFY(f.log().find("[CDialogEditPage::OnBnClickedRadioLoopCount] 1") != std::string::npos);
    }

    // --- Inserting events ----------------------------------------------------------------------

    void insertsAKeyStrokeBeforeLine3() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(3);
        answerKey(KEY_C);
        f.insertEvent(InsertKind::Stroke);
        // A stroke inserts three lines: C down, a 50 ms delay, C up.
        QCOMPARE(f.lines(), (QStringList{"A", "100 ms", "A", "C", "50 ms", "C", "200 ms", "B", "B"}));
        QCOMPARE(f.lineImages().mid(3, 3), (QList<int>{1, 2, 0}));
        // The file gains three records after the second A, with 0x06 as C's key byte.
        QCOMPARE(test::readAll(f.root() / "six.qx"),
                 (Bytes{1,    0, 0, 0, 1,  0,    0, 0, 0x04, 0x80, 0,   0,    0,    100, 0x04, 0, 0, 0x06,
                        0x80, 0, 0, 0, 50, 0x06, 0, 0, 0,    0,    200, 0x05, 0x80, 0,   0x05, 0, 0}));
        QVERIFY(f.log().find("[CDialogEditPage::OnCbnSelchangeComboEventList] 1") != std::string::npos);
    }

    void insertingNeedsASelectedLine() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("empty"));
        // The empty macro has no line to insert before.
        expectMessageKey("qx_adv_str29");
        f.insertEvent(InsertKind::Press);
        // One msg1 answer is queued for the folder case, where the event list then offers no
        // entries.
        expectMessageKey("qx_macro_msg1");
        f.clickItem(QStringLiteral("games"));
        f.eventList()->showPopup();
        QCOMPARE(f.eventList()->count(), 0);
    }

    void fortyKeyEventsAtMost_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stroke refused") << int(InsertKind::Stroke) << false;
        QTest::newRow("press accepted") << int(InsertKind::Press) << true;
        QTest::newRow("delay accepted") << int(InsertKind::Delay) << true;
    }
    void fortyKeyEventsAtMost() {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        EditorFixture f;
        Bytes file = {1, 0, 0, 0, 1, 0, 0, 0};
        // 39 key records. A stroke adds two key records and would reach 41, over the 40 allowed. A
        // press reaches 40, and a delay is not a key event.
        for (int i = 0; i < 39; ++i) {
            file = file + Bytes{0x04, static_cast<std::uint8_t>(i % 2 == 0 ? 0x80 : 0), 0};
        }
        test::writeAll(f.root() / "six.qx", file);
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(0);
        if (!accepted) {
            expectMessageKey("qx_adv_str30");
        } else if (kind == int(InsertKind::Delay)) {
            answerText(QStringLiteral("20"));
        } else {
            answerKey(KEY_B);
        }
        f.insertEvent(static_cast<InsertKind>(kind));
        // An accepted insert adds one three-byte record.
        QCOMPARE(test::readAll(f.root() / "six.qx").size(), file.size() + (accepted ? 3 : 0));
    }

    void typedDelaysAreCheckedNotCut_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("2000") << QStringLiteral("2000") << true;
        QTest::newRow("32767") << QStringLiteral("32767") << true;
        // 32767 ms is the largest delay; 32768 is refused rather than cut down.
        QTest::newRow("32768") << QStringLiteral("32768") << false;
        QTest::newRow("not a number") << QStringLiteral("12ab") << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("negative") << QStringLiteral("-5") << false;
    }
    void typedDelaysAreCheckedNotCut() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(1);
        answerText(typed);
        if (!accepted) {
            expectMessageKey("qx_macro_baddelay");
        }
        f.keyListMenu(CDialogEditPage::CmdChangeKey);
        // A line's menu offers Change then Delete.
        QCOMPARE(f.offered(), (QList<int>{CDialogEditPage::CmdChangeKey, CDialogEditPage::CmdDeleteKey}));
        const Bytes file = test::readAll(f.root() / "six.qx");
        if (accepted) {
            const int ms = typed.toInt();
            // The second record starts at byte 8 + 3 = 11. Its delay is stored as 0, high byte,
            // low byte: 2000 is 0x07, 0xD0.
            QCOMPARE(Bytes(file.begin() + 11, file.begin() + 14),
                     (Bytes{0, static_cast<std::uint8_t>(ms >> 8), static_cast<std::uint8_t>(ms & 0xFF)}));
            QCOMPARE(f.lines().at(1), typed + QStringLiteral(" ms"));
        } else {
            // A refused entry leaves both the file and the line as they were.
            QCOMPARE(file, kSixEvents);
            QCOMPARE(f.lines().at(1), QStringLiteral("100 ms"));
        }
    }

    // --- Changing and deleting events ----------------------------------------------------------

    void changesAKeyThroughTheMenuAndByDoubleClick() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(2);
        answerKey(KEY_C);
        f.keyListMenu(CDialogEditPage::CmdChangeKey);
        QCOMPARE(f.lines().at(2), QStringLiteral("C"));
        QCOMPARE(test::readAll(f.root() / "six.qx").at(14), std::uint8_t{0x06});
        QCOMPARE(test::readAll(f.root() / "six.qx").at(15), std::uint8_t{0x00});
        QVERIFY(f.log().find("[CDialogEditPage::OnMessageChangeKey] 1") != std::string::npos);

        f.selectLine(4);
        answerKey(KEY_D);
        f.doubleClickLine(4);
        QCOMPARE(f.lines().at(4), QStringLiteral("D"));
        QCOMPARE(test::readAll(f.root() / "six.qx").at(20), std::uint8_t{0x07});
        QCOMPARE(test::readAll(f.root() / "six.qx").at(21), std::uint8_t{0x80});
        QVERIFY(f.log().find("[CDialogEditPage::OnLbnDblclkList2] 1") != std::string::npos);
    }

    void aKeyAnswerWithoutAKeyChangesNothing() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(0);
        // OK with no key pressed: neither change nor insert may touch the file.
        answerKey(0);
        f.keyListMenu(CDialogEditPage::CmdChangeKey);
        QCOMPARE(test::readAll(f.root() / "six.qx"), kSixEvents);
        QCOMPARE(f.lines().at(0), QStringLiteral("A"));
        answerKey(0);
        f.insertEvent(InsertKind::Press);
        QCOMPARE(test::readAll(f.root() / "six.qx"), kSixEvents);
    }

    void deletesThroughTheMenu() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(1);
        f.keyListMenu(CDialogEditPage::CmdDeleteKey);
        QCOMPARE(f.lines(), (QStringList{"A", "A", "200 ms", "B", "B"}));
        QCOMPARE(
            test::readAll(f.root() / "six.qx"),
            (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x04, 0x80, 0, 0x04, 0, 0, 0, 0, 200, 0x05, 0x80, 0, 0x05, 0, 0}));
        QVERIFY(f.log().find("[CDialogEditPage::OnMessageDelKey] 1") != std::string::npos);
        // Deleting the last event leaves the header: the event does not come back.
        for (int i = 0; i < 5; ++i) {
            f.selectLine(0);
            f.keyListMenu(CDialogEditPage::CmdDeleteKey);
        }
        QCOMPARE(test::readAll(f.root() / "six.qx"), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
        f.clickItem(QStringLiteral("games"));
        // Reloading from the file shows no lines: the deleted events stay gone.
        f.clickItem(QStringLiteral("six"));
        QCOMPARE(f.lines(), QStringList());
    }

    void theMenuActsOnTheLineRightClicked() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(1);
        f.rightClickLine(3, CDialogEditPage::CmdDeleteKey);
        QCOMPARE(f.menusShown(), 1);
        QCOMPARE(f.lines(), (QStringList{"A", "100 ms", "A", "B", "B"}));
        QCOMPARE(
            test::readAll(f.root() / "six.qx"),
            (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x04, 0x80, 0, 0, 0, 100, 0x04, 0, 0, 0x05, 0x80, 0, 0x05, 0, 0}));
        // Below the last line there is no line to act on: no menu.
        const int shown = f.menusShown();
        // 3 px above the bottom of the viewport lies below the fifth line.
        QTest::mouseClick(f.keyList()->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(5, f.keyList()->viewport()->height() - 3));
        QCOMPARE(f.menusShown(), shown);
    }

    void anEditNeverReachesAnotherMacrosFile() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        f.selectLine(0);
        // The selection moves on without the editor hearing of it.
        {
            // The blocker silences the tree's signals, so the editor still shows six while the
            // tree selects other.
            const QSignalBlocker quiet(f.tree());
            f.item(QStringLiteral("games"))->setExpanded(true);
            f.tree()->selectItem(f.item(QStringLiteral("other")));
        }
        // Neither file changes. The editor switches to the selected macro and reloads its six
        // lines instead of deleting from either.
        f.keyListMenu(CDialogEditPage::CmdDeleteKey);
        QCOMPARE(test::readAll(f.root() / "six.qx"), kSixEvents);
        QCOMPARE(test::readAll(f.root() / "games" / "other.qx"), kSixEvents);
        QCOMPARE(f.editor().shownMacroPath(), f.root() / "games" / "other.qx");
        QCOMPARE(f.lines().size(), 6);
    }

    // --- Tree and library ----------------------------------------------------------------------

    void treeMenuOffersTheCommandsOfTheSelection() {
        EditorFixture f;
        f.open();
        // Command 0 chooses nothing; only the offered lists are checked.
        f.treeMenu(QStringLiteral("six"), 0);
        QCOMPARE(f.offered(), (QList<int>{CDialogEditPage::CmdDeleteMacro, CDialogEditPage::CmdExport,
                                          CDialogEditPage::CmdRename}));
        // A folder offers folder commands; Delete Folder appears only when a folder is selected.
        f.treeMenu(QStringLiteral("games"), 0);
        QCOMPARE(f.offered(), (QList<int>{CDialogEditPage::CmdNewMacro, CDialogEditPage::CmdImport,
                                          CDialogEditPage::CmdNewFolder, CDialogEditPage::CmdRename,
                                          CDialogEditPage::CmdDeleteFolder}));
        // A right click on no item clears the selection, and root-level commands are offered
        // without Delete Folder.
        f.treeMenu(QString(), 0);
        QCOMPARE(f.tree()->selectedItem(), nullptr);
        QCOMPARE(f.offered(), (QList<int>{CDialogEditPage::CmdNewMacro, CDialogEditPage::CmdImport,
                                          CDialogEditPage::CmdNewFolder, CDialogEditPage::CmdRename}));
    }

    void newMacroIsSelectedEmptyAndCountsOnce() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("games"));
        // Created in the selected folder games, under the typed name.
        answerText(QStringLiteral("fresh"));
        f.clickButton(CDialogEditPage::IdNewMacro);
        const std::filesystem::path fresh = f.root() / "games" / "fresh.qx";
        QVERIFY(std::filesystem::exists(fresh));
        // A new macro is a zero-byte file with no header, yet it shows a count of 1.
        QCOMPARE(std::filesystem::file_size(fresh), std::uintmax_t{0});
        QCOMPARE(f.editor().selectedMacroPath(), fresh);
        QCOMPARE(f.lines(), QStringList());
        QVERIFY(f.countEdit()->isVisible());
        QCOMPARE(f.countEdit()->text(), QStringLiteral("1"));
        QVERIFY(f.log().find("[CDialogEditPage::OnBnClickedButtonCreateDefine] 0") != std::string::npos);
        // Through the tree menu on a macro: refused, a folder is needed.
        expectMessageKey("qx_macro_msg2");
        f.clickButton(CDialogEditPage::IdNewMacro);
    }

    void deletingTheShownMacroShowsTheNextSelection() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        // Deleting the shown macro from its own tree menu removes both the file and its item.
        f.treeMenu(QStringLiteral("six"), CDialogEditPage::CmdDeleteMacro);
        QVERIFY(!std::filesystem::exists(f.root() / "six.qx"));
        QCOMPARE(f.item(QStringLiteral("six")), nullptr);
        // The deleted macro's steps leave the key list; whatever the tree selects next is what
        // is shown, and the next macro clicked shows its own steps.
        QCOMPARE(f.lines(), QStringList());
        QVERIFY(f.editor().shownMacroPath() != f.root() / "six.qx");
        QCOMPARE(f.editor().shownMacroPath(), f.editor().selectedMacroPath());
        f.clickItem(QStringLiteral("other"));
        QCOMPARE(f.editor().shownMacroPath(), f.root() / "games" / "other.qx");
        QCOMPARE(f.lines().size(), qsizetype{6});
    }

    void renamesTheShownMacroAndEditsFollowIt() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        // Renamed from the tree menu while it is the shown macro.
        answerText(QStringLiteral("renamed"));
        f.treeMenu(QStringLiteral("six"), CDialogEditPage::CmdRename);
        QVERIFY(!std::filesystem::exists(f.root() / "six.qx"));
        QVERIFY(f.item(QStringLiteral("renamed")) != nullptr);
        f.selectLine(0);
        f.keyListMenu(CDialogEditPage::CmdDeleteKey);
        // An edit after the rename writes to the renamed file, three bytes shorter, and does not
        // bring six.qx back.
        QCOMPARE(test::readAll(f.root() / "renamed.qx").size(), kSixEvents.size() - 3);
        QVERIFY(!std::filesystem::exists(f.root() / "six.qx"));
    }

    // The box opens on the present name, selected: typing replaces it, and Enter confirms. The
    // blanks before a name do not count toward its eleven characters.
    void renameStartsFromThePresentName() {
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("other"));
        ModalRunner::pushAnswer(ModalRunner::interact([](QDialog& dialog) {
            auto* edit = dialog.findChild<quillLib::CQuillEditEx*>();
            QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(edit));
            QCOMPARE(edit->text(), QStringLiteral("other"));
            QCOMPARE(edit->selectedText(), QStringLiteral("other"));
            QTest::keyClicks(edit, QStringLiteral("  Sprint Dash"));
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY2(!dialog.isVisible(), "Enter did not confirm the name");
        }));
        f.treeMenu(QStringLiteral("other"), CDialogEditPage::CmdRename);
        // The leading blanks are dropped from the file name.
        QVERIFY(std::filesystem::exists(f.root() / "games" / "Sprint Dash.qx"));
        QVERIFY(!std::filesystem::exists(f.root() / "games" / "other.qx"));
        QVERIFY(f.item(QStringLiteral("Sprint Dash")) != nullptr);
        QCOMPARE(f.editor().shownMacroPath(), f.root() / "games" / "Sprint Dash.qx");
    }

    void importsOnceAndExportsACopy() {
        EditorFixture f;
        const test::TempFolder outside("macro_editor_outside");
        // A macro outside the library with the xq suffix.
        test::writeAll(outside / "shared.xq", kSixEvents);
        f.open();
        f.clickItem(QStringLiteral("games"));
        // The first import just copies. The second finds the file present, asks, and is accepted.
        for (int i = 0; i < 2; ++i) {
            chooseFile(outside / "shared.xq");
            if (i > 0) {
                answerQuestion(macro_msg::kReplaceImport, QDialog::Accepted);
            }
            f.clickButton(CDialogEditPage::IdImport);
        }
        QCOMPARE(test::readAll(f.root() / "games" / "shared.xq"), kSixEvents);
        // games holds other and one shared, not two copies.
        QCOMPARE(f.item(QStringLiteral("games"))->childCount(), 2);

        f.clickItem(QStringLiteral("six"));
        ModalRunner::pushAnswer(ModalRunner::answerWith(QDialog::Accepted, [&outside](QDialog& dialog) {
            auto& chooser = dynamic_cast<QFileDialog&>(dialog);
            // The export chooser defaults to the xq suffix; the exported file is a byte copy.
            QCOMPARE(chooser.defaultSuffix(), QStringLiteral("xq"));
            chooser.selectFile(QString::fromStdString((outside / "out.xq").native()));
        }));
        f.clickButton(CDialogEditPage::IdExport);
        QCOMPARE(test::readAll(outside / "out.xq"), kSixEvents);
    }

    void importAsksBeforeReplacingAndKeepsNamesApart() {
        EditorFixture f;
        const test::TempFolder outside("macro_editor_outside");
        // Different content, a C press, under both suffixes, so a replacement shows in the bytes.
        const Bytes other = kHeaderOnce + Bytes{0x06, 0x80, 0};
        test::writeAll(outside / "six.qx", other);
        test::writeAll(outside / "six.xq", other);
        f.open();
        // Enter, pressed at once, takes the safe choice: the macro that is there stays.
        chooseFile(outside / "six.qx");
        answerQuestionWithEnter(macro_msg::kReplaceImport);
        f.clickButton(CDialogEditPage::IdImport);
        QCOMPARE(test::readAll(f.root() / "six.qx"), kSixEvents);
        chooseFile(outside / "six.qx");
        answerQuestion(macro_msg::kReplaceImport, QDialog::Accepted);
        f.clickButton(CDialogEditPage::IdImport);
        QCOMPARE(test::readAll(f.root() / "six.qx"), other);
        // six.xq would show as a second "six".
        chooseFile(outside / "six.xq");
        expectMessageKey(macro_msg::kMacroExists);
        f.clickButton(CDialogEditPage::IdImport);
        QVERIFY(!std::filesystem::exists(f.root() / "six.xq"));
        QCOMPARE(f.tree()->findItems(QStringLiteral("six"), Qt::MatchExactly).size(), 1);
    }

    void typedNamesShowTheirLimitAndAreTrimmed() {
        EditorFixture f;
        test::writeAll(f.root() / "copy paste.qx", {});
        f.open();
        ModalRunner::pushAnswer(ModalRunner::interact([](QDialog& dialog) {
            auto& box = dynamic_cast<CDialogInputBox&>(dialog);
            // Twelve characters are typed, but the edit stops at eleven, "copy paste ".
            QTest::keyClicks(box.focusWidget(), QStringLiteral("copy paste 2"));
            QCOMPARE(box.findChild<quillLib::CQuillEditEx*>()->text(), QStringLiteral("copy paste "));
            const auto* length = guitest::control<quillLib::CQuillText>(box, CDialogInputBox::IdLength);
            QVERIFY(length->isVisible());
            QCOMPARE(length->text(), QStringLiteral("10/11")); // the blank at the end does not count
            QTest::mouseClick(guitest::button(box, CDialogSmallBox::IdOk), Qt::LeftButton);
        }));
        // Trimmed, the name becomes "copy paste", which is already there.
        expectMessageKey(macro_msg::kMacroExists);
        f.clickButton(CDialogEditPage::IdNewMacro);
        // games, six, empty and copy paste: no fifth entry was added.
        QCOMPARE(f.tree()->topLevelItemCount(), 4);
        QVERIFY(!std::filesystem::exists(f.root() / "copy paste .qx"));
    }

    void macrosBoundInAnyProfileAreProtectedAndFollowRenames() {
        EditorFixture f;
        // Profile 2 binds other.qx while profile 1 is selected, so the protection covers every
        // profile, not only the current one.
        ProfileStore store(ProfileStore::fileIn(f.folder()));
        store.selectProfile(2);
        store.bindMacro((f.root() / "games" / "other.qx").native());
        store.selectProfile(1);
        f.open(MacroBindings(store));
        f.clickItem(QStringLiteral("other"));
        expectMessage(QStringLiteral("Used by profile 2: it cannot be deleted."));
        f.clickButton(CDialogEditPage::IdDeleteMacro);
        QVERIFY(std::filesystem::exists(f.root() / "games" / "other.qx"));

        // Renaming a bound macro is allowed and updates the binding.
        answerText(QStringLiteral("moved"));
        f.treeMenu(QStringLiteral("other"), CDialogEditPage::CmdRename);
        QVERIFY(std::filesystem::exists(f.root() / "games" / "moved.qx"));
        // Read back from the store's file, so the new path must have been saved, not only held in
        // memory.
        ProfileStore reread(store.file());
        reread.readStore();
        QCOMPARE(std::string(reread.record(2).macroSlots[0].pathView()),
                 (f.root() / "games" / "moved.qx").native());
    }

    void macrosInUseAreProtected() {
        EditorFixture f;
        // Slot 0 of the fixture profile uses other.qx, so the folder that holds it cannot be
        // deleted.
        f.useSlot(0, f.root() / "games" / "other.qx");
        f.open();
        f.clickItem(QStringLiteral("games"));
        expectMessageKey("qx_macro_msg18");
        f.clickButton(CDialogEditPage::IdDeleteFolder);
        QVERIFY(std::filesystem::exists(f.root() / "games" / "other.qx"));
    }

    // The title band, above the line under it, names the window in the language shown.
    void theTitleBandNamesTheEditor_data() { languages(); }
    void theTitleBandNamesTheEditor() {
        QFETCH(int, language);
        setLanguage(language);
        EditorFixture f;
        f.open();
        // The y of the first line drawn across the background; the title must lie wholly above it.
        const QList<std::pair<int, int>> lines = guitest::bandLines(f.editor().backgroundCache());
        QVERIFY(!lines.isEmpty());
        QStringList titles;
        for (const auto* text : f.editor().findChildren<quillLib::CQuillText*>()) {
            // Collects each visible text that ends above the first line.
            if (text->isVisible() && text->geometry().bottom() < lines.front().first) {
                titles << text->text();
            }
        }
        QCOMPARE(titles,
                 QStringList{language == 0 ? QStringLiteral("宏编辑器") : QStringLiteral("Macro Editor")});
    }

    // --- Pictures -------------------------------------------------------------------

    void pictures_data() { languages(); }
    void pictures() {
        QFETCH(int, language);
        setLanguage(language);
        EditorFixture f;
        f.open();
        f.clickItem(QStringLiteral("six"));
        // The tree's selection moves from six to other, and the shown macro must follow it.
        f.clickItem(QStringLiteral("other"));
        QCOMPARE(QString::fromStdString(f.editor().shownMacroPath().filename().native()),
                 QStringLiteral("other.qx"));
        QCOMPARE(f.lines().size(), 6);
        QApplication::processEvents(); // the list lays its rows out from the event loop
        guitest::saveScreenshot(f.editor(),
                                QStringLiteral("macro_editor_%1").arg(language == 0 ? "zh" : "en"));
        f.clickButton(CDialogEditPage::IdRecord);
        // Shift+H then I, the keys for typing "Hi".
        const std::pair<std::uint32_t, bool> keys[] = {{KEY_LEFTSHIFT, true},  {KEY_H, true}, {KEY_H, false},
                                                       {KEY_LEFTSHIFT, false}, {KEY_I, true}, {KEY_I, false}};
        ulong time = 100;
        for (const auto& [key, down] : keys) {
            // The time advances 90 ms before each send: 190, 280, 370 and so on.
            sendKey(f.keyTarget(), key, down, time += 90);
        }
        guitest::saveScreenshot(f.editor(),
                                QStringLiteral("macro_editor_recording_%1").arg(language == 0 ? "zh" : "en"));
        // During a recording the button names its stop key in the language shown.
        QCOMPARE(f.button<quillLib::CQuillButtonBase>(CDialogEditPage::IdRecord)->text(),
                 language == 0 ? QStringLiteral("停止录制 (Alt+S)") : QStringLiteral("Stop (Alt+S)"));
        f.clickButton(CDialogEditPage::IdRecord);
        QCOMPARE(f.button<quillLib::CQuillButtonBase>(CDialogEditPage::IdRecord)->text(),
                 language == 0 ? QStringLiteral("开始录制") : QStringLiteral("Start recording"));
    }
};

// Creates the application and runs the private slots in order, with init and cleanup around each.
QTEST_MAIN(TestMacroEditor)
#include "MacroEditorTest.moc"
