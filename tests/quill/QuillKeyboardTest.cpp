// The skinned controls from the keyboard: what each kind does with its keys, the focus mark, and
// how a skinned dialog routes Enter and Escape.
#include "CDialogBG.h"
#include "CQuillButton.h"
#include "CQuillCheckButton.h"
#include "CQuillComBox.h"
#include "CQuillListBoxST.h"
#include "CQuillRadioButton.h"
#include "CQuillSlider.h"
#include "CQuillTabButton.h"
#include "CQuillTreeCtrl.h"
#include "FocusMark.h"
#include "QuillTestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace quillLib;
using quilltest::grabImage;

namespace {

/// A control in a shown, active window of its own, with the keyboard focus.
struct Focused {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* control = nullptr;

    template <typename T> T* make() {
        auto* made = new T(window.get());
        made->setGeometry(10, 10, 160, 40);
        control = made;
        return made;
    }
    bool show() {
        window->resize(200, 80);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return false;
        }
        control->setFocus(Qt::TabFocusReason);
        return control->hasFocus();
    }
};

int markPixels(QWidget& widget) {
    const QImage shot = grabImage(widget);
    const QRgb mark = toQColor(kFocusMarkColour).rgb();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            count += (shot.pixel(x, y) & 0xFFFFFF) == (mark & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

/// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// Whether the focus draws a line all round the control that differs from what is there without
/// it by 3:1 or more: each row through the middle third crosses it on the left and on the right,
/// each column through the middle third above and below the middle. Names the first gap.
QString ringGap(const QImage& focused, const QImage& unfocused) {
    const auto out = [&](int x, int y) {
        return contrast(quilltest::pixel(focused, x, y), quilltest::pixel(unfocused, x, y)) >= 3.0;
    };
    const auto anyIn = [&](int fromX, int toX, int fromY, int toY) {
        for (int y = fromY; y < toY; ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (out(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    const int w = focused.width();
    const int h = focused.height();
    for (int y = h / 3; y < 2 * h / 3; ++y) {
        if (!anyIn(0, w / 4, y, y + 1) || !anyIn(3 * w / 4, w, y, y + 1)) {
            return QStringLiteral("row %1").arg(y);
        }
    }
    for (int x = w / 3; x < 2 * w / 3; ++x) {
        if (!anyIn(x, x + 1, 0, h / 2) || !anyIn(x, x + 1, h / 2, h)) {
            return QStringLiteral("column %1").arg(x);
        }
    }
    return {};
}

/// Counts paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

/// Builds a control of one kind in `f` and returns what its state reads as now.
using Make = std::function<std::function<QString()>(Focused& f)>;

Make button() {
    return [](Focused& f) {
        auto* b = f.make<CQuillButton>();
        auto clicks = std::make_shared<int>(0);
        QObject::connect(b, &CQuillButton::clickedId, [clicks](int) { ++*clicks; });
        return [clicks] { return QStringLiteral("clicks %1").arg(*clicks); };
    };
}
Make checkBox() {
    return [](Focused& f) {
        auto* b = f.make<CQuillCheckButton>();
        auto clicks = std::make_shared<int>(0);
        QObject::connect(b, &CQuillButton::clickedId, [clicks](int) { ++*clicks; });
        return
            [b, clicks] { return QStringLiteral("checked %1 clicks %2").arg(b->isChecked()).arg(*clicks); };
    };
}
Make radio() {
    return [](Focused& f) {
        auto* r = f.make<CQuillRadioButton>();
        return [r] { return QStringLiteral("checked %1").arg(r->isChecked()); };
    };
}
Make slider() {
    return [](Focused& f) {
        auto* s = f.make<CQuillSlider>();
        s->setRange(0, 3);
        s->setPageStep(1);
        auto released = std::make_shared<int>(0);
        QObject::connect(s, &CQuillSlider::released, [released](int) { ++*released; });
        return
            [s, released] { return QStringLiteral("value %1 released %2").arg(s->value()).arg(*released); };
    };
}
Make comboBox() {
    return [](Focused& f) {
        auto* c = f.make<CQuillComBox>();
        c->addItems({"one", "two", "three"});
        auto activated = std::make_shared<int>(-1);
        QObject::connect(c, &QComboBox::activated, [activated](int row) { *activated = row; });
        return [c, activated] {
            return QStringLiteral("row %1 activated %2").arg(c->currentIndex()).arg(*activated);
        };
    };
}
Make listBox() {
    return [](Focused& f) {
        auto* l = f.make<CQuillListBoxST>();
        for (const char* text : {"one", "two", "three"}) {
            l->addString(QString::fromLatin1(text));
        }
        l->setCurrentRow(0);
        return [l] { return QStringLiteral("row %1").arg(l->currentRow()); };
    };
}
Make tree() {
    return [](Focused& f) {
        auto* t = f.make<CQuillTreeCtrl>();
        for (const char* text : {"one", "two", "three"}) {
            t->insertItem(QString::fromLatin1(text), -1);
        }
        t->selectItem(t->topLevelItem(0));
        return [t] {
            QTreeWidgetItem* item = t->currentItem();
            return QStringLiteral("item %1").arg(item != nullptr ? item->text(0) : QStringLiteral("none"));
        };
    };
}

} // namespace

Q_DECLARE_METATYPE(Make)

class TestQuillKeyboard : public QObject {
    Q_OBJECT
private slots:
    void keysOperateTheControl_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("button, Space") << button() << QList<int>{Qt::Key_Space} << "clicks 0"
                                       << "clicks 1";
        QTest::newRow("button, Enter") << button() << QList<int>{Qt::Key_Enter} << "clicks 0"
                                       << "clicks 1";
        QTest::newRow("button, Return twice")
            << button() << QList<int>{Qt::Key_Return, Qt::Key_Return} << "clicks 0"
            << "clicks 2";
        QTest::newRow("button, other keys") << button() << QList<int>{Qt::Key_A, Qt::Key_Right} << "clicks 0"
                                            << "clicks 0";
        QTest::newRow("check box, Space toggles")
            << checkBox() << QList<int>{Qt::Key_Space} << "checked 0 clicks 0"
            << "checked 1 clicks 1";
        QTest::newRow("check box, Enter twice")
            << checkBox() << QList<int>{Qt::Key_Enter, Qt::Key_Enter} << "checked 0 clicks 0"
            << "checked 0 clicks 2";
        QTest::newRow("radio button, Space") << radio() << QList<int>{Qt::Key_Space} << "checked 0"
                                             << "checked 1";
        QTest::newRow("slider, Right") << slider() << QList<int>{Qt::Key_Right} << "value 0 released 0"
                                       << "value 1 released 1";
        QTest::newRow("slider, End then Left")
            << slider() << QList<int>{Qt::Key_End, Qt::Key_Left} << "value 0 released 0"
            << "value 2 released 2";
        QTest::newRow("slider, a key that does not move it")
            << slider() << QList<int>{Qt::Key_A} << "value 0 released 0"
            << "value 0 released 0";
        QTest::newRow("drop-down list, Down")
            << comboBox() << QList<int>{Qt::Key_Down} << "row 0 activated -1"
            << "row 1 activated 1";
        QTest::newRow("drop-down list, Down Down Up")
            << comboBox() << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "row 0 activated -1"
            << "row 1 activated 1";
        QTest::newRow("list box, Down") << listBox() << QList<int>{Qt::Key_Down} << "row 0"
                                        << "row 1";
        QTest::newRow("list box, End") << listBox() << QList<int>{Qt::Key_End} << "row 0"
                                       << "row 2";
        QTest::newRow("tree, Down") << tree() << QList<int>{Qt::Key_Down} << "item one"
                                    << "item two";
    }
    void keysOperateTheControl() {
        QFETCH(Make, make);
        QFETCH(QList<int>, keys);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Focused f;
        const std::function<QString()> state = make(f);
        QVERIFY(f.show());
        QCOMPARE(state(), before);
        for (int key : keys) {
            QTest::keyClick(f.control, static_cast<Qt::Key>(key));
        }
        QCOMPARE(state(), after);
    }

    void arrowsMoveBetweenRadioButtons() {
        Focused f;
        auto* first = f.make<CQuillRadioButton>();
        auto* second = new CQuillRadioButton(f.window.get());
        second->setGeometry(10, 55, 160, 20);
        first->setChecked(true);
        QVERIFY(f.show());
        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(second->hasFocus());
        QVERIFY(second->isChecked());
        QVERIFY(!first->isChecked());
        QTest::keyClick(second, Qt::Key_Up);
        QVERIFY(first->isChecked());
    }

    void tabReachesAProfileTabWithoutSelectingIt() {
        // The selected tab stays the profile on show; Space or Enter (a click) selects.
        Focused f;
        auto* shown = f.make<CQuillTabButton>();
        shown->setControlId(5);
        auto* other = new CQuillTabButton(f.window.get(), 6);
        other->setGeometry(10, 55, 160, 20);
        shown->select();
        QVERIFY(f.show());
        other->setFocus(Qt::TabFocusReason);
        grabImage(*other); // the tab draws its face, where a focused tab used to take the selection
        QCOMPARE(other->selectedId(), 5);
        QVERIFY(markPixels(*other) > 0);
    }

    void buttonActsWhenTheKeyIsLetGo() {
        Focused f;
        auto* b = f.make<CQuillButton>();
        QSignalSpy clicks(b, &CQuillButton::clickedId);
        QVERIFY(f.show());
        QTest::keyPress(b, Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(b, &repeat); // the key is held
        QVERIFY(b->isDown());
        QCOMPARE(clicks.size(), 0);
        QTest::keyRelease(b, Qt::Key_Space);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(!b->isDown());
        // A release whose press went to another window (the key that opened this one) does nothing.
        QTest::keyRelease(b, Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
    }

    void focusMarkShowsOnlyWithTheFocus_data() {
        QTest::addColumn<Make>("make");
        QTest::newRow("button") << button();
        QTest::newRow("check box") << checkBox();
        QTest::newRow("radio button") << radio();
        QTest::newRow("slider") << slider();
        QTest::newRow("drop-down list") << comboBox();
        QTest::newRow("list box") << listBox();
        QTest::newRow("tree") << tree();
    }
    void focusMarkShowsOnlyWithTheFocus() {
        QFETCH(Make, make);
        Focused f;
        make(f);
        auto* other = new CQuillButton(f.window.get());
        other->setGeometry(10, 55, 20, 20);
        QVERIFY(f.show());
        QVERIFY2(markPixels(*f.control) > 40, "no focus mark around the focused control");
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(markPixels(*f.control), 0);
        QVERIFY(markPixels(*other) > 0);
    }

    // The mark must show on every face a control has, dark or light (this window's is light grey):
    // a line of it all round the control differs from what is there without the focus by 3:1 or
    // more.
    void focusMarkStandsOutFromTheControlsFace_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QColor>("face"); // a drop-down list's face picture; invalid for none
        QTest::newRow("button") << button() << QColor();
        QTest::newRow("check box") << checkBox() << QColor();
        QTest::newRow("radio button") << radio() << QColor();
        QTest::newRow("slider") << slider() << QColor();
        QTest::newRow("list box") << listBox() << QColor();
        QTest::newRow("tree") << tree() << QColor();
        QTest::newRow("drop-down list") << comboBox() << QColor();
        // The light blue of the program's drop-down lists (lightmodelist.png).
        QTest::newRow("drop-down list, light face") << comboBox() << QColor(172, 212, 251);
        QTest::newRow("drop-down list, mark-coloured face") << comboBox() << toQColor(kFocusMarkColour);
    }
    void focusMarkStandsOutFromTheControlsFace() {
        QFETCH(Make, make);
        QFETCH(QColor, face);
        quilltest::TempSkin skin;
        Focused f;
        make(f);
        if (face.isValid()) {
            QVERIFY(static_cast<CQuillComBox*>(f.control)->setFaceImage(
                skin.solid(QStringLiteral("face.png"), face)));
        }
        auto* other = new CQuillButton(f.window.get());
        other->setGeometry(10, 95, 20, 20);
        QVERIFY(f.show());
        // Room for the lists' rows without a scroll bar, which covers the mark's right side.
        f.window->resize(200, 120);
        f.control->resize(160, 75);
        const QImage focused = grabImage(*f.control);
        other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = grabImage(*f.control);
        // For people to look at: the control with the focus, as focus_<row>.png.
        if (const QString folder = qEnvironmentVariable("QX_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QString name = QString::fromLatin1(QTest::currentDataTag());
            name.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_"));
            focused.save(QDir(folder).filePath(QStringLiteral("focus_%1.png").arg(name)));
        }
        QCOMPARE(ringGap(focused, unfocused), QString());
    }

    void focusMarkCostsNothingWhileTheFocusStays() {
        Focused f;
        auto* b = f.make<CQuillButton>();
        auto* other = new CQuillButton(f.window.get());
        other->setGeometry(10, 55, 20, 20);
        QVERIFY(f.show());
        QVERIFY(b->hasFocus());
        // The other button's repaint, asked for now, is painted in the same pass as whatever the
        // window still owes, or after it: once it is in, the repaints of showing and of the focus
        // are over, and a repaint the focused button asks for again and again would show.
        PaintCounter witness;
        other->installEventFilter(&witness);
        const auto repaintWitness = [&] {
            const int before = witness.paints;
            other->update();
            return QTest::qWaitFor([&] { return witness.paints > before; });
        };
        QVERIFY(repaintWitness());
        PaintCounter counter;
        b->installEventFilter(&counter);
        QVERIFY(repaintWitness());
        QCOMPARE(counter.paints, 0);
        // No blinking: nothing in the button keeps a timer.
        QList<QObject*> parts = b->findChildren<QObject*>();
        parts.append(b);
        for (QObject* part : parts) {
            QVERIFY2(QAbstractEventDispatcher::instance()->registeredTimers(part).isEmpty(),
                     part->metaObject()->className());
        }
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(counter.paints > 0); // losing the focus repaints, to take the mark away
    }

    // --- Enter and Escape in a skinned dialog ----------------------------------------------------

    void dialogPassesEnterToTheFocusedButtonOnly() {
        CDialogBG dialog;
        auto* ok = new CQuillButton(&dialog, 1);
        auto* plain = new QWidget(&dialog);
        plain->setFocusPolicy(Qt::StrongFocus);
        QSignalSpy clicks(ok, &CQuillButton::clickedId);
        dialog.resize(200, 100);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        plain->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(plain, key);
        }
        QCOMPARE(clicks.size(), 0);
        QVERIFY(dialog.isVisible()); // swallowed: no default button closes the dialog
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
    }

    void escapeClosesTheDialogAsCancel_data() {
        QTest::addColumn<bool>("cancelOnEscape");
        QTest::newRow("a dialog") << true;
        QTest::newRow("a window that is no dialog") << false;
    }
    void escapeClosesTheDialogAsCancel() {
        QFETCH(bool, cancelOnEscape);
        CDialogBG dialog;
        dialog.setCancelOnEscape(cancelOnEscape);
        auto* button = new CQuillButton(&dialog, 1);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.resize(200, 100);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Escape);
        QCOMPARE(rejected.size(), cancelOnEscape ? 1 : 0);
        QCOMPARE(dialog.isVisible(), !cancelOnEscape);
    }
};

QTEST_MAIN(TestQuillKeyboard)
#include "QuillKeyboardTest.moc"
