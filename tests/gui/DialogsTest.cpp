// The colour board, the message box and the input box, run as their callers run them: through
// ModalRunner, answered by clicks and key presses of the test.
#include "CQuillButton.h"
#include "CQuillColorBoard.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "CWidgetBase.h"
#include "GuiTestSupport.h"
#include "ScopedEnv.h"
#include "core/i18n/Language.h"
#include "core/keyboard/ScanCodeMap.h"
#include "gui/device/CDialogKeyboardAccess.h"
#include "gui/dialogs/CDialogColorBoard.h"
#include "gui/dialogs/CDialogInputBox.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/keyboard/KeyEventWord.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <linux/input-event-codes.h>
#include <memory>
#include <type_traits>

using namespace qx;
using guitest::button;
using guitest::click;
using guitest::control;
using quillLib::ColorRef;

namespace {

// pressKey adds this to an evdev code to make the hardware code that Qt reports. keyEventWord's
// rows add the same 8 by hand, so a native code of 8 is evdev code 0.
constexpr std::uint32_t kXkbOffset = 8;
// The screen of the 1920x1040 rows and of the screenshots. On it, both small boxes are expected to
// be 768x312.
const QSize kFullHd(1920, 1040);

/// A key press as X11 and Wayland deliver it: the hardware code is the evdev code + 8.
void pressKey(QWidget* target, std::uint32_t evdev) {
    // Only the native scan code carries the key: Qt::Key_unknown, no text, and zero for native
    // virtual key and modifiers. So whatever the dialog reads must come from the hardware code.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, evdev + kXkbOffset, 0, 0);
    // The event is sent synchronously to this widget itself, not through the focus chain, so
    // callers pass the focus widget they mean to hit.
    QApplication::sendEvent(target, &press);
}

/// Runs the dialog through ModalRunner, shown, with `interact` as the user.
template <typename Dialog> int runWith(Dialog& dialog, const std::function<void(Dialog&)>& interact) {
    // The answer is queued before run, which takes it for the dialog; cleanup checks that no
    // queued answer was left untaken. interact is captured by reference, which holds because run
    // returns before runWith does.
    ModalRunner::pushAnswer(
        ModalRunner::interact([&interact](QDialog& d) { interact(static_cast<Dialog&>(d)); }));
    // Returns run's result code, which the tests compare with QDialog::Accepted or Rejected.
    return ModalRunner::run(dialog);
}

// Runs an input box with the prompt Name, in key mode or not, lets `type` act as the user, then
// clicks OK. The result code goes out through `result`, and the return value is the box's text,
// read after the run has ended.
QString inputAfterTyping(bool keyMode, const std::function<void(CDialogInputBox&)>& type, int* result) {
    CDialogInputBox box;
    box.setPromptText(QStringLiteral("Name"));
    box.setCaptureKey(keyMode);
    *result = runWith<CDialogInputBox>(box, [&type](CDialogInputBox& d) {
        type(d);
        // In key mode, Enter, Escape and Tab must be taken as keys, not close the box. A failing
        // QVERIFY2 returns from this lambda only, so OK is then not clicked.
        QVERIFY2(d.isVisible(), "the keys closed the dialog");
        click(button(d, CDialogSmallBox::IdOk));
    });
    return box.resultText();
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
    // Key names in a layout of the test's choosing, whatever the machine's.
    test::ScopedEnv m_layout{"XKB_DEFAULT_LAYOUT", "us"};
    // Both variables hold for the whole life of the test object, as members built with it. Every
    // test therefore reads key names in the US layout, and the key-mode rows expect US names such
    // as Num Enter.
    test::ScopedEnv m_variant{"XKB_DEFAULT_VARIANT", nullptr};

private slots:
    // Points the skin and language folders at the program folder and makes an unanswered dialog
    // fail the test, before any dialog is built.
    void initTestCase() { guitest::initGuiTest(); }
    void cleanup() {
        // Language 1 is the English one of the screenshot rows; screenshots switches it, so each
        // test ends back in English. A queued answer that no run took would still be pending here.
        setLanguage(1);
        QCOMPARE(ModalRunner::pendingAnswers(), 0);
    }

    // --- Message box ---------------------------------------------------------------------------

    void messageBoxButtonSets_data() {
        QTest::addColumn<unsigned>("buttonSet");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("cancelShown");
        QTest::addColumn<int>("result");
        // Each row presses one button of the given set and expects run's result: only OK accepts,
        // and both close and cancel reject. The rows named question show cancel; the notice rows
        // do not.
        QTest::newRow("notice, close") << 5u << 1002 << false << int(QDialog::Rejected);
        QTest::newRow("notice, OK") << 5u << 11 << false << int(QDialog::Accepted);
        QTest::newRow("question, cancel") << 7u << 12 << true << int(QDialog::Rejected);
        QTest::newRow("question, close") << 7u << 1002 << true << int(QDialog::Rejected);
        QTest::newRow("question, OK") << 7u << 11 << true << int(QDialog::Accepted);
    }
    void messageBoxButtonSets() {
        QFETCH(unsigned, buttonSet);
        QFETCH(int, pressed);
        QFETCH(bool, cancelShown);
        QFETCH(int, result);
        CDialogMessagebox box;
        box.setMessage(QStringLiteral("Restore the factory settings?"), buttonSet);
        const int ended = runWith<CDialogMessagebox>(box, [&](CDialogMessagebox& d) {
            // OK and close show in both sets; only the cancel button depends on the set.
            QVERIFY(button(d, CDialogSmallBox::IdOk)->isVisible());
            QVERIFY(button(d, CDialogSmallBox::IdClose)->isVisible());
            QCOMPARE(button(d, CDialogSmallBox::IdCancel)->isVisible(), cancelShown);
            QCOMPARE(control<quillLib::CQuillText>(d, CDialogSmallBox::IdText)->text(),
                     QStringLiteral("Restore the factory settings?"));
            // An English caption, since initGuiTest and each cleanup set language 1.
            QCOMPARE(button(d, CDialogSmallBox::IdOk)->text(), QStringLiteral("OK"));
            // pressed is a control id, found like the named ones, so the click goes to whichever
            // button the row names.
            click(button(d, pressed));
        });
        QCOMPARE(ended, result);
    }

    void enterPressesTheDefaultButton_data() {
        QTest::addColumn<unsigned>("buttonSet"); // 0: the input box
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("opensOn");
        QTest::addColumn<int>("result");
        // opensOn is the id of the control that has the focus when the box opens; result is what
        // pressing that default button gives.
        QTest::newRow("notice") << CDialogMessagebox::kNotice << int(Qt::Key_Return)
                                << int(CDialogSmallBox::IdOk) << int(QDialog::Accepted);
        QTest::newRow("question, keypad Enter") << CDialogMessagebox::kQuestion << int(Qt::Key_Enter)
                                                << int(CDialogSmallBox::IdOk) << int(QDialog::Accepted);
        // A question whose OK replaces something: Enter keeps it.
        QTest::newRow("overwriting question") << CDialogMessagebox::kOverwriteQuestion << int(Qt::Key_Return)
                                              << int(CDialogSmallBox::IdCancel) << int(QDialog::Rejected);
        // The input box's focus starts in its edit, not on a button, yet Enter still answers OK
        // and keeps the typed text.
        QTest::newRow("input box") << 0u << int(Qt::Key_Return) << int(CDialogInputBox::IdEdit)
                                   << int(QDialog::Accepted);
        QTest::newRow("input box, keypad Enter")
            << 0u << int(Qt::Key_Enter) << int(CDialogInputBox::IdEdit) << int(QDialog::Accepted);
    }
    // Enter where no button has the focus (the input box's edit; a message box clicked on its
    // background) presses the default button, which has the focus when the box opens.
    void enterPressesTheDefaultButton() {
        QFETCH(unsigned, buttonSet);
        QFETCH(int, key);
        QFETCH(int, opensOn);
        QFETCH(int, result);
        // Held as the base class, so one runWith<CDialogSmallBox> serves both kinds. The message
        // box is first built as its own type, because setMessage belongs to it.
        std::unique_ptr<CDialogSmallBox> box;
        if (buttonSet == 0) {
            box = std::make_unique<CDialogInputBox>();
        } else {
            auto message = std::make_unique<CDialogMessagebox>();
            message->setMessage(QStringLiteral("Replace it?"), buttonSet);
            box = std::move(message);
        }
        const int ended = runWith<CDialogSmallBox>(*box, [&](CDialogSmallBox& d) {
            QWidget* focus = d.focusWidget();
            auto* edit = qobject_cast<quillLib::CQuillEditEx*>(focus);
            // The focused control's id is read from the edit itself when it is one, and otherwise
            // through CWidgetBase::of. For the overwriting question this is Cancel, so Enter
            // rejects.
            QCOMPARE(edit != nullptr ? edit->controlId() : quillLib::CWidgetBase::of(focus)->controlId(),
                     opensOn);
            if (edit != nullptr) {
                // Typed only into the input box; the result text checked at the end is this
                // string.
                QTest::keyClicks(edit, QStringLiteral("Macro 1"));
            }
            // Enter goes to the edit in the input box, and to the dialog itself for a message box,
            // standing for a click on its background.
            QWidget* target = edit != nullptr ? focus : static_cast<QWidget*>(&d);
            // Down while the key is held, pressed once it is let go, as the buttons do.
            QTest::keyPress(target, Qt::Key(key));
            QVERIFY2(d.isVisible(), "the box closed before Enter was let go");
            QTest::keyRelease(target, Qt::Key(key));
            QVERIFY2(!d.isVisible(), "Enter did not answer the box");
        });
        QCOMPARE(ended, result);
        // Only the input box has a text to check; dynamic_cast gives null for a message box.
        if (auto* input = dynamic_cast<CDialogInputBox*>(box.get())) {
            QCOMPARE(input->resultText(), QStringLiteral("Macro 1"));
        }
    }

    void messageBoxCancelsOnEscape() {
        CDialogMessagebox question;
        question.setMessage(QStringLiteral("Sure?"), CDialogMessagebox::kQuestion);
        const int ended = runWith<CDialogMessagebox>(question, [](CDialogMessagebox& d) {
            // keyClick sends both press and release. Escape alone ends the run as Rejected, with
            // no button clicked.
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY2(!d.isVisible(), "Escape did not close the message box");
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    // --- Both boxes grow with the screen ----------------------------------------------------------

    void boxesScaleToTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("okButton");
        // Each row gives the screen area, the expected dialog size and OK's geometry in dialog
        // coordinates. The 1024x600 row is the design size, left unscaled, and both box kinds must
        // match the same numbers.
        QTest::newRow("1920x1040") << kFullHd << QSize(768, 312) << QRect(507, 234, 82, 46);
        QTest::newRow("small screen keeps the design size")
            << QSize(1024, 600) << QSize(530, 200) << QRect(350, 150, 57, 30);
        QTest::newRow("2560x1400") << QSize(2560, 1400) << QSize(1024, 420) << QRect(676, 315, 110, 63);
    }
    void boxesScaleToTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QSize, size);
        QFETCH(QRect, okButton);
        CDialogMessagebox message;
        CDialogInputBox input;
        // The same screen and the same expectations apply to a message box and to an input box,
        // one after the other, each in its own run.
        for (CDialogSmallBox* box :
             {static_cast<CDialogSmallBox*>(&message), static_cast<CDialogSmallBox*>(&input)}) {
            box->setScreenArea(screen);
            // The answer only looks and clicks nothing; the run still ends, as Rejected, which the
            // check after it expects.
            const int ended = runWith<CDialogSmallBox>(*box, [&](CDialogSmallBox& d) {
                QCOMPARE(d.size(), size);
                QCOMPARE(button(d, CDialogSmallBox::IdOk)->geometry(), okButton);
            });
            QCOMPARE(ended, int(QDialog::Rejected));
        }
    }

    // The message-style picture has three bands (title, panel, buttons) with a line between each
    // two; no text may sit on a line, at the design size or grown for a screen.
    void textsStayClearOfThePicturesLines_data() {
        QTest::addColumn<int>("dialog"); // 0 message box, 1 input box, 2 keyboard access
        QTest::addColumn<QSize>("screen");
        // The rows are the cross product of three dialogs and three screens, nine rows named like
        // "input box, 1920x1040".
        const std::pair<const char*, int> dialogs[] = {
            {"message box", 0}, {"input box", 1}, {"keyboard access", 2}};
        const std::pair<const char*, QSize> screens[] = {
            {"design size", QSize(1024, 600)}, {"1920x1040", kFullHd}, {"2560x1400", QSize(2560, 1400)}};
        for (const auto& [dialogName, dialog] : dialogs) {
            for (const auto& [screenName, screen] : screens) {
                QTest::addRow("%s, %s", dialogName, screenName) << dialog << screen;
            }
        }
    }
    void textsStayClearOfThePicturesLines() {
        QFETCH(int, dialog);
        QFETCH(QSize, screen);
        // CSkinDialog is the common base of all three, so setScreenArea, run and backgroundCache
        // work on any of them.
        std::unique_ptr<CSkinDialog> shown;
        if (dialog == 0) {
            auto box = std::make_unique<CDialogMessagebox>();
            box->setMessage(QStringLiteral("A macro of this name exists. Replace it?"));
            shown = std::move(box);
        } else if (dialog == 1) {
            auto box = std::make_unique<CDialogInputBox>();
            box->setPromptText(QStringLiteral("Enter a name"));
            box->setInitialText(QStringLiteral("Sprint Dash"));
            shown = std::move(box);
        } else {
            shown = std::make_unique<CDialogKeyboardAccess>();
        }
        shown->setScreenArea(screen);
        runWith<CSkinDialog>(*shown, [](CSkinDialog& d) {
            // The lines are found in the background picture alone; each visible text widget's
            // rectangle is then tested against their rows.
            const QImage background = d.backgroundCache();
            // The two lines between the bands are found, so that the check below checks something.
            QCOMPARE(guitest::bandLines(background).size(), 2);
            // An empty list means no visible label, edit or plain text box overlaps a line's rows.
            // Otherwise each entry names the widget and the rows it crosses, and QCOMPARE prints
            // them.
            QCOMPARE(guitest::textsOnBandLines(d, background), QStringList());
        });
    }

    // --- Input box -------------------------------------------------------------------------------

    // Eleven characters of name: the blanks around it do not count, as the name is taken without
    // them. Typed keys past the limit are not taken, a paste is cut, and a longer text the box
    // opened on (a present name) can be shortened, not lengthened.
    void inputBoxTakesElevenCharactersBesideTheBlanksAround_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("backspaces"); // from the end, after the typing
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("length");
        // One case per row: backspaces are pressed from the end after typing and pasting, shown is
        // the edit's text afterwards, and length is the counter's text.
        const struct {
            const char* name;
            const char* initial;
            const char* typed;
            const char* pasted;
            int backspaces;
            const char* shown;
            const char* length;
        } cases[] = {
            {"a twelfth character", "", "macro-twelve", "", 0, "macro-twelv", "11/11"},
            {"blanks before the name", "", "  Sprint Dash", "", 0, "  Sprint Dash", "11/11"},
            {"blanks after the name", "", "Sprint Dash  x", "", 0, "Sprint Dash  ", "11/11"},
            {"a blank inside counts", "", "Sprint  Dash", "", 0, "Sprint  Das", "11/11"},
            {"Chinese characters", "", "宏宏宏宏宏宏宏宏宏宏宏宏", "", 0, "宏宏宏宏宏宏宏宏宏宏宏", "11/11"},
            {"a paste is cut", "", "", "  Sprint Dash Turbo", 0, "  Sprint Dash ", "11/11"},
            {"a present name is selected: typing replaces it", "six", "  Sprint Dash", "", 0, "  Sprint Dash",
             "11/11"},
            {"a longer present name can be shortened", "fourteen-chars", "", "", 2, "fourteen-cha", "12/11"},
        };
        // The literals are UTF-8 and are turned into QString here, so the Chinese row keeps its
        // characters.
        for (const auto& c : cases) {
            // In "blanks after the name", "Sprint Dash  " trims to 11 characters, so the x would
            // be a twelfth and is dropped while the two blanks stay. In "a paste is cut", "Sprint
            // Dash" already fills the eleven, and the text is cut right after the blank that
            // follows it.
            QTest::newRow(c.name) << QString::fromUtf8(c.initial) << QString::fromUtf8(c.typed)
                                  << QString::fromUtf8(c.pasted) << c.backspaces << QString::fromUtf8(c.shown)
                                  << QString::fromUtf8(c.length);
        }
    }
    void inputBoxTakesElevenCharactersBesideTheBlanksAround() {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(int, backspaces);
        QFETCH(QString, shown);
        QFETCH(QString, length);
        CDialogInputBox box;
        // The box opens on this text with all of it selected, as the checks below show, so typing
        // replaces it.
        box.setInitialText(initial);
        const int result = runWith<CDialogInputBox>(box, [&](CDialogInputBox& d) {
            auto* edit = control<quillLib::CQuillEditEx>(d, CDialogInputBox::IdEdit);
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(edit)); // typed into at once
            QCOMPARE(edit->text(), initial);
            QCOMPARE(edit->selectedText(), initial);
            // Each character goes in a separate key press carrying only text, so the limit is
            // applied per typed character.
            for (QChar typedChar : typed) {
                // A key press with its text, as an input method delivers Chinese too.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typedChar));
                QApplication::sendEvent(edit, &press);
            }
            if (!pasted.isEmpty()) {
                // insert puts the whole string in at once, so the limit has to cut it rather than
                // refuse single keys.
                edit->insert(pasted); // what a paste does
            }
            if (backspaces > 0) {
                // End first clears the selection of the present name, so the backspaces shorten it
                // instead of deleting it whole. "fourteen-chars" (14 characters) less two is
                // "fourteen-cha", 12 characters, still over the limit, so the x is refused and the
                // counter reads 12/11.
                QTest::keyClick(edit, Qt::Key_End);
                for (int i = 0; i < backspaces; ++i) {
                    QTest::keyClick(edit, Qt::Key_Backspace);
                }
                QTest::keyClicks(edit, QStringLiteral("x")); // not longer than it was
            }
            QCOMPARE(edit->text(), shown);
            // The counter shows the count without the surrounding blanks against the limit: 11/11
            // for "  Sprint Dash".
            QCOMPARE(control<quillLib::CQuillText>(d, CDialogInputBox::IdLength)->text(), length);
            click(button(d, CDialogSmallBox::IdOk));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // After OK, the box's result is the text as shown, blanks around it included.
        QCOMPARE(box.resultText(), shown);
    }

    void inputBoxCancelReturnsRejected() {
        CDialogInputBox box;
        const int ended = runWith<CDialogInputBox>(box, [](CDialogInputBox& d) {
            // Typed text does not make Cancel accept; the run ends Rejected.
            QTest::keyClicks(d.focusWidget(), QStringLiteral("abc"));
            click(button(d, CDialogSmallBox::IdCancel));
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    void inputBoxKeyModeTakesTheLastKey_data() {
        QTest::addColumn<QList<int>>("evdevKeys");
        QTest::addColumn<quint32>("keyWord");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("name");
        // text is the key word read as a signed 32-bit number in decimal. Every word here has its
        // top bit set, so each text is negative, as the check of answer against qint32(keyWord)
        // requires.
        QTest::newRow("A") << QList<int>{KEY_A} << quint32(0x801E0000) << "-2145517568" << 0x04 << "A";
        QTest::newRow("Enter is a key")
            << QList<int>{KEY_ENTER} << quint32(0x801C0000) << "-2145648640" << 0x28 << "Enter";
        QTest::newRow("Escape is a key")
            << QList<int>{KEY_ESC} << quint32(0x80010000) << "-2147418112" << 0x29 << "Esc";
        QTest::newRow("Tab is a key")
            << QList<int>{KEY_TAB} << quint32(0x800F0000) << "-2146500608" << 0x2B << "Tab";
        QTest::newRow("Up is extended")
            << QList<int>{KEY_UP} << quint32(0x81480000) << "-2125987840" << 0x52 << "Up";
        QTest::newRow("keypad Enter is extended")
            << QList<int>{KEY_KPENTER} << quint32(0x811C0000) << "-2128871424" << 0x58 << "Num Enter";
        QTest::newRow("right Ctrl") << QList<int>{KEY_RIGHTCTRL} << quint32(0x811D0000) << "-2128805888"
                                    << 0xE4 << "Right Ctrl";
        // A, then Escape, then F5: only F5 is kept, and Escape counts as an ordinary key.
        QTest::newRow("a later key replaces")
            << QList<int>{KEY_A, KEY_ESC, KEY_F5} << quint32(0x803F0000) << "-2143354880" << 0x3E << "F5";
        // The power key has no key word (keyEventWord's row gives 0 for it), so B stays.
        QTest::newRow("an unknown key keeps the last")
            << QList<int>{KEY_B, KEY_POWER} << quint32(0x80300000) << "-2144337920" << 0x05 << "B";
    }
    void inputBoxKeyModeTakesTheLastKey() {
        QFETCH(QList<int>, evdevKeys);
        QFETCH(quint32, keyWord);
        QFETCH(QString, text);
        QFETCH(int, usage);
        QFETCH(QString, name);
        int result = 0;
        QString shown;
        // Key mode is on. The edit's text is read inside the run while the box is shown, because
        // after the run only resultText is left.
        const QString answer = inputAfterTyping(
            true,
            [&](CDialogInputBox& d) {
                for (int key : evdevKeys) {
                    // One hardware-coded press per evdev code, as pressKey builds them, each sent
                    // to the widget holding focus at that moment.
                    pressKey(d.focusWidget(), static_cast<std::uint32_t>(key));
                }
                shown = control<quillLib::CQuillEditEx>(d, CDialogInputBox::IdEdit)->text();
            },
            &result);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(answer, text);
        // What the caller does with the answer: back to the word and on to the keyboard's usage.
        QCOMPARE(int(usageFromKeyWord(static_cast<std::uint32_t>(answer.toLongLong()))), usage);
        QCOMPARE(answer.toLongLong(), qint64(qint32(keyWord)));
        QCOMPARE(shown, name); // in the US layout the test fixes
    }

    void inputBoxKeyModeWithoutAKeyIsEmpty() {
        int result = 0;
        const QString text = inputAfterTyping(
            true,
            [](CDialogInputBox& d) {
                // A press without a hardware code (a synthetic one) is no key.
                QTest::keyClick(d.focusWidget(), Qt::Key_A);
            },
            &result);
        // OK was still clicked, so the run accepts; only the text is empty.
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(text.isEmpty());
    }

    void keyEventWord_data() {
        QTest::addColumn<quint32>("nativeScanCode");
        QTest::addColumn<quint32>("keyWord");
        QTest::addColumn<quint32>("virtualKey");
        // nativeScanCode is the hardware code as Qt carries it, the evdev code plus 8. A zero word
        // and a zero virtual key mean no key.
        QTest::newRow("no hardware code") << 0u << 0u << 0u;
        // 8 is evdev code 0, which is still no key.
        QTest::newRow("below the first key code") << 8u << 0u << 0u;
        QTest::newRow("A") << quint32(KEY_A + 8) << 0x801E0000u << 0x41u;
        QTest::newRow("left Super") << quint32(KEY_LEFTMETA + 8) << 0x815B0000u << 0x5Bu;
        // A key with a code but no entry gives 0 too; key mode then keeps the previous key, as the
        // input box's power key row shows.
        QTest::newRow("unknown key") << quint32(KEY_POWER + 8) << 0u << 0u;
    }
    void keyEventWord() {
        QFETCH(quint32, nativeScanCode);
        QFETCH(quint32, keyWord);
        QFETCH(quint32, virtualKey);
        // Only the native scan code is set, so both functions must work from it alone.
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, nativeScanCode, 0, 0);
        QCOMPARE(keyWordFromEvent(event), keyWord);
        QCOMPARE(virtualKeyFromEvent(event), virtualKey);
    }

    // --- Colour board ----------------------------------------------------------------------------

    void colourBoardShowsTheColour() {
        CDialogColorBoard board;
        // ColorRef keeps red in the lowest byte: 0x00102030 shows 48 (0x30) in the first field, 32
        // (0x20) in the next and 16 (0x10) in the last. The swatch is painted with red 0x30.
        board.setCurrentColour(0x00102030);
        const int ended = runWith<CDialogColorBoard>(board, [](CDialogColorBoard& d) {
            QCOMPARE(control<quillLib::CQuillEditEx>(d, 1018)->text(), QStringLiteral("48"));
            QCOMPARE(control<quillLib::CQuillEditEx>(d, 1019)->text(), QStringLiteral("32"));
            QCOMPARE(control<quillLib::CQuillEditEx>(d, 1020)->text(), QStringLiteral("16"));
            auto* swatch = control<quillLib::CQuillButton>(d, CDialogColorBoard::IdSwatch);
            QCOMPARE(swatch->fillColour(), ColorRef(0x00102030));
            // The swatch is a disabled button. The pixel check reads what it really paints, not
            // only its fill value.
            QVERIFY(!swatch->isEnabled());
            QCOMPARE(swatch->grab().toImage().pixelColor(swatch->rect().center()), QColor(0x30, 0x20, 0x10));
            click(button(d, CDialogColorBoard::IdCancel));
        });
        QCOMPARE(ended, int(QDialog::Rejected));
    }

    void colourBoardPresetThenHueStripKeepsTheIndex() {
        CDialogColorBoard board;
        const int ended = runWith<CDialogColorBoard>(board, [](CDialogColorBoard& d) {
            // Preset 3 gives 0x00FFFF00, that is red 0 with green and blue 255 in ColorRef's byte
            // order.
            click(control<quillLib::CQuillButton>(d, CDialogColorBoard::IdFirstPreset + 3));
            QCOMPARE(d.currentColour(), ColorRef(0x00FFFF00));
            QCOMPARE(d.presetIndex(), 3);
            auto* strip = control<quillLib::CQuillColorBoard>(d, CDialogColorBoard::IdHueStrip);
            QCOMPARE(strip->width(), 234);
            // 233 is the last column of the 234-wide strip. A click there gives red 255 and blue
            // 6, so the colour becomes 0x000600FF, yet the preset index stays 3.
            click(strip, QPoint(233, strip->height() / 2));
            QCOMPARE(control<quillLib::CQuillEditEx>(d, 1018)->text(), QStringLiteral("255"));
            QCOMPARE(control<quillLib::CQuillEditEx>(d, 1020)->text(), QStringLiteral("6"));
            click(button(d, CDialogColorBoard::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(board.currentColour(), ColorRef(0x000600FF));
        QCOMPARE(board.presetIndex(), 3);
    }

    void colourBoardWithoutCustomColours() {
        CDialogColorBoard board;
        // Presets only: the hue strip is hidden and, as checked next, just the first seven preset
        // buttons show.
        board.setAllowCustom(false);
        board.setCurrentColour(0x00123456);
        const int ended = runWith<CDialogColorBoard>(board, [](CDialogColorBoard& d) {
            QVERIFY(!control<quillLib::CQuillColorBoard>(d, CDialogColorBoard::IdHueStrip)->isVisible());
            for (int i = 0; i < CDialogColorBoard::kPresetCount; ++i) {
                QCOMPARE(
                    control<quillLib::CQuillButton>(d, CDialogColorBoard::IdFirstPreset + i)->isVisible(),
                    i < 7);
            }
            click(button(d, CDialogColorBoard::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        // No preset was chosen, so the index is -1 and the colour set before the run comes back
        // unchanged.
        QCOMPARE(board.presetIndex(), -1);
        QCOMPARE(board.currentColour(), ColorRef(0x00123456));
    }

    void colourBoardTakesTypedValues_data() {
        QTest::addColumn<bool>("allowCustom");
        QTest::addColumn<QStringList>("typed"); // into R, G, B
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<ColorRef>("colour");
        // Each row types into the R, G and B edits in turn, starting from the colour 0x00102030;
        // an empty string leaves that edit untouched.
        QTest::newRow("255 0 0") << true << QStringList{"255", "0", "0"} << QStringList{"255", "0", "0"}
                                 << ColorRef(0x000000FF);
        // Green 200 is 0xC8, which gives 0x0010C830 with red and blue kept.
        QTest::newRow("one value") << true << QStringList{"", "200", ""} << QStringList{"48", "200", "16"}
                                   << ColorRef(0x0010C830);
        // The digit that would pass 255 is not taken: "256" stays at 25.
        QTest::newRow("out of range")
            << true << QStringList{"256", "", ""} << QStringList{"25", "32", "16"} << ColorRef(0x00102019);
        // Without custom colours the edits are read only, so typing changes nothing and OK returns
        // the start colour.
        QTest::newRow("read only without custom colours")
            << false << QStringList{"255", "0", "0"} << QStringList{"48", "32", "16"} << ColorRef(0x00102030);
    }
    void colourBoardTakesTypedValues() {
        QFETCH(bool, allowCustom);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        QFETCH(ColorRef, colour);
        CDialogColorBoard board;
        board.setAllowCustom(allowCustom);
        board.setCurrentColour(0x00102030);
        const int ended = runWith<CDialogColorBoard>(board, [&](CDialogColorBoard& d) {
            for (int i = 0; i < 3; ++i) {
                auto* edit = control<quillLib::CQuillEditEx>(d, CDialogColorBoard::IdRedValue + i);
                QCOMPARE(edit->isReadOnly(), !allowCustom);
                if (!typed[i].isEmpty()) {
                    // selectAll comes first, so the typed digits replace the value instead of
                    // adding to it.
                    edit->selectAll();
                    QTest::keyClicks(edit, typed[i]);
                }
            }
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(control<quillLib::CQuillEditEx>(d, CDialogColorBoard::IdRedValue + i)->text(),
                         shown[i]);
            }
            // The swatch follows the typed values while the box is open, before OK is pressed.
            QCOMPARE(control<quillLib::CQuillButton>(d, CDialogColorBoard::IdSwatch)->fillColour(), colour);
            click(button(d, CDialogColorBoard::IdOk));
        });
        QCOMPARE(ended, int(QDialog::Accepted));
        QCOMPARE(board.currentColour(), colour);
        // Typing into the edits leaves the preset index at -1.
        QCOMPARE(board.presetIndex(), -1);
    }

    // --- ModalRunner -----------------------------------------------------------------------------

    void unansweredDialogIsReportedAndRejected() {
        QStringList reported;
        // The failing hook that initGuiTest installs would fail this test. Here the report is only
        // collected, so the run of an unanswered box can be checked.
        ModalRunner::setAnswerMode(true, [&reported](const QString& message) { reported << message; });
        CDialogMessagebox box;
        // No answer is queued, so run reports the box and ends it Rejected.
        const int ended = ModalRunner::run(box);
        // Read before initGuiTest sets the answer mode back, the list names the class of each
        // dialog that ran without an answer.
        const QStringList unanswered = ModalRunner::unanswered();
        guitest::initGuiTest(); // the failing hook again
        QCOMPARE(ended, int(QDialog::Rejected));
        QVERIFY(!box.isVisible());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(unanswered, QStringList{QStringLiteral("qx::CDialogMessagebox")});
    }

    void answerWithEndsWithoutShowing() {
        CDialogInputBox box;
        bool shown = true;
        ModalRunner::pushAnswer(
            ModalRunner::answerWith(QDialog::Accepted, [&shown](QDialog& d) { shown = d.isVisible(); }));
        QCOMPARE(ModalRunner::run(box), int(QDialog::Accepted));
        QVERIFY(!shown);
        // Accepted with nothing typed leaves the result text empty.
        QVERIFY(box.resultText().isEmpty());
    }

    // --- Pictures --------------------------------------------------------------------------------

    void screenshots_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("okText");
        QTest::addColumn<QString>("messageText");
        // Language 1 is English and 0 is Chinese; messageText is what the looked-up message must
        // read in that language.
        QTest::newRow("english") << 1 << QStringLiteral("en") << QStringLiteral("OK")
                                 << QStringLiteral(
                                        "Keyboard not found or not responding. Please check the connection.");
        QTest::newRow("chinese") << 0 << QStringLiteral("zh") << QStringLiteral("确定")
                                 << QStringLiteral("未检测到键盘或键盘无响应，请检查连接。");
    }
    // The dialogs in both languages as the user sees them (and, with QX_SCREENSHOT_DIR, pictures).
    void screenshots() {
        QFETCH(int, language);
        QFETCH(QString, suffix);
        QFETCH(QString, okText);
        QFETCH(QString, messageText);
        // cleanup sets language 1 again after each row.
        setLanguage(language);

        CDialogMessagebox message;
        message.setScreenArea(kFullHd);
        // Texts are looked up after setLanguage, so they come in the row's language.
        message.setMessage(QString::fromStdString(lookupText("qx_msg15")), CDialogMessagebox::kQuestion);
        runWith<CDialogMessagebox>(message, [&](CDialogMessagebox& d) {
            QCOMPARE(button(d, CDialogSmallBox::IdOk)->text(), okText);
            QCOMPARE(d.messageText(), messageText);
            // A picture is written only when QX_SCREENSHOT_DIR is set; the checks run either way.
            guitest::saveScreenshot(d, QStringLiteral("messagebox_") + suffix);
        });

        CDialogInputBox text;
        text.setScreenArea(kFullHd);
        text.setPromptText(QString::fromStdString(lookupText("qx_adv_str35")));
        runWith<CDialogInputBox>(text, [&](CDialogInputBox& d) {
            QTest::keyClicks(d.focusWidget(), QStringLiteral("Macro 1"));
            QCOMPARE(control<quillLib::CQuillEditEx>(d, CDialogInputBox::IdEdit)->text(),
                     QStringLiteral("Macro 1"));
            QCOMPARE(button(d, CDialogSmallBox::IdOk)->text(), okText);
            guitest::saveScreenshot(d, QStringLiteral("inputbox_text_") + suffix);
        });

        CDialogInputBox key;
        key.setScreenArea(kFullHd);
        key.setCaptureKey(true);
        key.setPromptText(QString::fromStdString(lookupText("qx_adv_str35")));
        runWith<CDialogInputBox>(key, [&](CDialogInputBox& d) {
            // One hardware key press of A; the edit shows its name, A, in the test's US layout.
            pressKey(d.focusWidget(), KEY_A);
            QCOMPARE(control<quillLib::CQuillEditEx>(d, CDialogInputBox::IdEdit)->text(),
                     QStringLiteral("A"));
            guitest::saveScreenshot(d, QStringLiteral("inputbox_key_") + suffix);
        });

        // Both colour board modes, custom and presets only, each on a new board with its own
        // picture name.
        for (bool allowCustom : {true, false}) {
            CDialogColorBoard board;
            board.setAllowCustom(allowCustom);
            board.setCurrentColour(0x00102030);
            runWith<CDialogColorBoard>(board, [&](CDialogColorBoard& d) {
                QCOMPARE(button(d, CDialogColorBoard::IdOk)->text(), okText);
                guitest::saveScreenshot(
                    d, QStringLiteral("colorboard_%1_%2").arg(allowCustom ? "custom" : "presets", suffix));
            });
        }
    }
};

QTEST_MAIN(TestDialogs)
#include "DialogsTest.moc"
