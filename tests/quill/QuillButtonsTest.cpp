// The skinned buttons: plain, image, check, tab, radio and the colour swatch.
#include "CDialogBG.h"
#include "CQuillButtonEx.h"
#include "CQuillCheckButton.h"
#include "CQuillImageButton.h"
#include "CQuillRadioButton.h"
#include "CQuillTabButton.h"
#include "QuillTestSupport.h"
#include "SkinSetups.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillLib;
using quilltest::grabImage;
using quilltest::pixel;

namespace {

// Each skin image is one solid colour, so the colour read back from a grab tells which image slot
// a control drew: n.png is normal, h.png hover, p.png pressed and c.png checked.
const QColor kNormal(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kPressed(0, 0, 200);
const QColor kChecked(200, 200, 0);

// Grabs the widget and reads its middle pixel, for example (20, 10) on a 40 × 20 button, which
// lies well inside any frame.
QColor centre(QWidget& widget) {
    const QImage shot = grabImage(widget);
    return pixel(shot, shot.width() / 2, shot.height() / 2);
}

/// Counts paint events of a widget.
class PaintCounter : public QObject {
public:
    // Incremented once per Paint event seen; other event types pass without being counted.
    int paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returning false lets every event, Paint included, still reach the watched widget, so
        // counting does not change what it draws.
        return false;
    }
};

} // namespace

class TestQuillButtons : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase and deleted in cleanupTestCase, so the solid images stay on disk for
    // every test, which loads them by file name only.
    quilltest::TempSkin* m_skin = nullptr;

private slots:
    void initTestCase() {
        m_skin = new quilltest::TempSkin;
        m_skin->solid("n.png", kNormal);
        m_skin->solid("h.png", kHover);
        m_skin->solid("p.png", kPressed);
        m_skin->solid("c.png", kChecked);
    }
    void cleanupTestCase() { delete m_skin; }

    // State is given as an int (0 normal, 1 hover, 2 pressed), and `edge` is the pixel where the
    // frame is read; the pressed row reads x = 1 because the pressed frame is drawn one pixel
    // further in.
    void plainFrameFollowsState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("edge");
        QTest::addColumn<QColor>("frame");
        QTest::newRow("normal") << 0 << true << QPoint(0, 15) << QColor(108, 112, 114);
        QTest::newRow("hover: frame colour") << 1 << true << QPoint(0, 15) << QColor(0, 0, 255);
        QTest::newRow("pressed: red, moved to (1, 1)") << 2 << true << QPoint(1, 15) << QColor(255, 0, 0);
        QTest::newRow("disabled") << 0 << false << QPoint(0, 15) << toQColor(SystemColour::activeBorder);
    }
    void plainFrameFollowsState() {
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QPoint, edge);
        QFETCH(QColor, frame);
        CQuillButton button;
        button.resize(80, 30);
        button.setState(state);
        button.setEnabled(enabled);
        const QImage shot = grabImage(button);
        QCOMPARE(pixel(shot, edge.x(), edge.y()), frame);
        // Reading the centre as well checks the frame only outlines the button and leaves its
        // inside unfilled.
        QCOMPARE(pixel(shot, 40, 15), toQColor(SystemColour::menu)); // transparent: background shows
    }

    // Mode 0 drives the image through setState; mode 1 uses setDisplayState instead, and both
    // should pick the same slot for the same state.
    void imageButtonDrawsSlotOfState_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("face");
        QTest::newRow("normal") << 0 << 0 << true << kNormal;
        QTest::newRow("hover") << 0 << 1 << true << kHover;
        QTest::newRow("pressed") << 0 << 2 << true << kPressed;
        QTest::newRow("disabled shows the normal image") << 0 << 0 << false << kNormal;
        QTest::newRow("display state pressed") << 1 << 2 << true << kPressed;
        QTest::newRow("display state hover") << 1 << 1 << true << kHover;
    }
    void imageButtonDrawsSlotOfState() {
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QColor, face);
        CQuillImageButton button;
        button.resize(40, 20);
        button.setImages("n.png", "h.png", "p.png");
        button.setDisplayMode(mode);
        if (mode == 1) {
            button.setDisplayState(state);
        } else {
            button.setState(state);
        }
        button.setEnabled(enabled);
        // A disabled button is expected to keep the normal image rather than switch to a greyed
        // one.
        QCOMPARE(centre(button), face);
    }

    // With only the normal image given, all four slots are filled, so a pressed button still draws
    // normal; with no normal image, the hover slot stays unset; and display mode 7 is expected to
    // draw anything but the normal image.
    void imageButtonFallbacks() {
        CQuillImageButton onlyNormal;
        onlyNormal.resize(40, 20);
        onlyNormal.setImages("n.png");
        for (int slot = 0; slot < 4; ++slot) {
            QVERIFY(onlyNormal.slot(slot).hasPixels());
        }
        onlyNormal.setState(CQuillButton::Pressed);
        QCOMPARE(centre(onlyNormal), kNormal);

        CQuillImageButton nothing;
        nothing.setImages(QString(), "h.png", "p.png");
        QVERIFY(!nothing.slot(1).isSet());

        CQuillImageButton hidden;
        hidden.resize(40, 20);
        hidden.setImages("n.png");
        hidden.setDisplayMode(7);
        QVERIFY(centre(hidden) != kNormal);
    }

    // A press flips the checked flag and leaves the state at Hover, so the hover image shows while
    // held; the release emits clickedId with the id 1009 given to the constructor, and a second
    // full click flips the flag back.
    void pressKeepsHoverLookAndClickCarriesId() {
        CQuillImageButton button(nullptr, 1009);
        button.resize(40, 20);
        button.setImages("n.png", "h.png", "p.png");
        QSignalSpy clicks(&button, &CQuillButton::clickedId);
        QVERIFY(!button.isChecked());
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(button.state(), int(CQuillButton::Hover));
        QVERIFY(button.isChecked());
        QCOMPARE(centre(button), kHover);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1009);
        QVERIFY(button.isChecked()); // flipped on press only
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!button.isChecked());
    }

    // The empty checked image in the last row makes a checked box fall back to the pressed image.
    void checkBoxImages_data() {
        QTest::addColumn<QString>("checkedImage");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QColor>("box");
        QTest::newRow("unchecked") << "c.png" << false << kNormal;
        QTest::newRow("checked") << "c.png" << true << kChecked;
        QTest::newRow("checked falls back to pressed") << "" << true << kPressed;
    }
    void checkBoxImages() {
        QFETCH(QString, checkedImage);
        QFETCH(bool, checked);
        QFETCH(QColor, box);
        CQuillCheckButton check;
        check.resize(120, 16);
        check.setImages("n.png", "h.png", "p.png", checkedImage);
        check.setChecked(checked);
        check.setState(CQuillButton::Hover); // hover and pressed images are never drawn
        const QImage shot = grabImage(check);
        // (8, 8) is the middle of the 16 × 16 box drawn at the left of a control 16 pixels high.
        QCOMPARE(pixel(shot, 8, 8), box);
        QCOMPARE(pixel(shot, 17, 8), toQColor(SystemColour::menu)); // box is a square of the height
    }

    // Leaving out the pressed image is expected to leave the normal and checked slots unset too,
    // not just the pressed one.
    void checkBoxNeedsNormalAndPressed() {
        CQuillCheckButton check;
        check.setImages("n.png", "h.png", QString(), "c.png");
        QVERIFY(!check.slot(0).isSet());
        QVERIFY(!check.slot(3).isSet());
    }

    // Three tabs with ids 5, 6 and 7; clicking 1, 2 and then 0 checks that the selection moves
    // forward and also back to the first tab.
    void tabSelectionMovesBetweenButtons() {
        CDialogBG dialog;
        dialog.resize(300, 60);
        QList<CQuillTabButton*> tabs;
        for (int i = 0; i < 3; ++i) {
            auto* tab = new CQuillTabButton(&dialog, 5 + i);
            tab->setGeometry(10 + 90 * i, 10, 80, 30);
            tab->setImages("n.png", "h.png", "p.png");
            tabs.append(tab);
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Starting with tab 0 selected means each click has a previous selection to take away.
        tabs[0]->select();

        for (int clicked : {1, 2, 0}) {
            QTest::mouseClick(tabs[clicked], Qt::LeftButton, {}, QPoint(40, 15));
            QVERIFY(tabs[clicked]->hasFocus());
            QCOMPARE(tabs[clicked]->state(), int(CQuillButton::Hover));
            // The pointer leaves: the focused button now draws itself selected and takes the cell.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(tabs[clicked], &leave);
            // QTRY_COMPARE because the selection is only expected to change after the Leave event
            // has been handled, not at once.
            QTRY_COMPARE(tabs[clicked]->selectedId(), 5 + clicked);
            for (int i = 0; i < 3; ++i) {
                // Only the clicked tab shows the pressed image; both others must have gone back to
                // normal.
                QCOMPARE(centre(*tabs[i]), i == clicked ? kPressed : kNormal);
            }
        }
    }

    // NoFocus keeps focus from selecting a tab, so only the select() calls move the selection.
    void selectingRepaintsThePreviousTab() {
        CDialogBG dialog;
        dialog.resize(200, 60);
        auto* first = new CQuillTabButton(&dialog, 11);
        auto* second = new CQuillTabButton(&dialog, 12);
        first->setGeometry(0, 0, 80, 30);
        second->setGeometry(90, 0, 80, 30);
        for (auto* tab : {first, second}) {
            tab->setImages("n.png", "h.png", "p.png");
            tab->setFocusPolicy(Qt::NoFocus);
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        first->select();
        QCoreApplication::processEvents();
        // The filter is installed after the first tab's own selection was painted, so it counts
        // only repaints caused by selecting the second tab.
        PaintCounter counter;
        first->installEventFilter(&counter);
        second->select();
        QCoreApplication::processEvents();
        QVERIFY(counter.paints >= 1);
        QCOMPARE(centre(*first), kNormal);

        // Every tab button of the process sees the same cell, the dialog's or not.
        CQuillTabButton elsewhere(nullptr, 40);
        QCOMPARE(elsewhere.selectedId(), 12);
    }

    // When the only tab of the group is destroyed, a tab made afterwards is expected to see no
    // selection (id 0), not the old id 21.
    void groupStartsUnselectedWithItsFirstButton() {
        {
            CQuillTabButton only(nullptr, 21);
            only.select();
            QCOMPARE(only.selectedId(), 21);
        }
        CQuillTabButton next(nullptr, 22);
        QCOMPARE(next.selectedId(), 0);
    }

    // With no images set, CQuillButtonEx is expected to fill its face with pure red.
    void buttonExBaseIsRed() {
        CQuillButtonEx button;
        button.resize(30, 20);
        QCOMPARE(centre(button), QColor(255, 0, 0));
    }

    // Unchecked radios use the normal and hover images, checked ones use the pressed and checked
    // images, and the last row expects Pressed (2) to draw like hover.
    void radioImagesByCheckAndHover_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("box");
        QTest::newRow("unchecked") << false << 0 << kNormal;
        QTest::newRow("unchecked hover") << false << 1 << kHover;
        QTest::newRow("checked") << true << 0 << kPressed;
        QTest::newRow("checked hover") << true << 1 << kChecked;
        QTest::newRow("pressed counts as hover") << true << 2 << kChecked;
    }
    void radioImagesByCheckAndHover() {
        QFETCH(bool, checked);
        QFETCH(int, state);
        QFETCH(QColor, box);
        CQuillRadioButton radio;
        radio.resize(100, 16);
        radio.setImages("n.png", "h.png", "p.png", "c.png");
        radio.setChecked(checked);
        radio.setState(state);
        QCOMPARE(pixel(grabImage(radio), 8, 8), box);
    }

    // Both radios share a parent; clicking the second must uncheck the first, emit its own id 1012
    // and leave it in Hover.
    void radiosOfOneParentAreExclusive() {
        QWidget parent;
        auto* loopUntilReleased = new CQuillRadioButton(&parent, 1011);
        auto* loopCount = new CQuillRadioButton(&parent, 1012);
        loopCount->move(0, 30);
        loopUntilReleased->resize(100, 16);
        loopCount->resize(100, 16);
        loopUntilReleased->setChecked(true);
        QSignalSpy clicks(loopCount, &CQuillButtonEx::clickedId);
        QTest::mouseClick(loopCount, Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(loopCount->isChecked());
        QVERIFY(!loopUntilReleased->isChecked());
        // value(0).value(0) gives an empty QVariant when no signal came, so a missing click fails
        // the comparison instead of indexing past the end.
        QCOMPARE(clicks.value(0).value(0).toInt(), 1012);
        QCOMPARE(loopCount->state(), int(CQuillButtonEx::Hover));
    }

    // The swatch fills with the colour given and shows no text; on hover its frame colour reaches
    // both the corner pixel and the top edge, so the frame has square corners.
    void colourSwatch() {
        CQuillButton swatch;
        swatch.resize(28, 26);
        applyColourSwatch(swatch, rgb(0, 255, 255), kPresetSwatchFrame);
        QCOMPARE(centre(swatch), QColor(0, 255, 255));
        QCOMPARE(swatch.text(), QString());
        swatch.setState(CQuillButton::Hover);
        const QImage shot = grabImage(swatch);
        QCOMPARE(pixel(shot, 0, 0), toQColor(kPresetSwatchFrame)); // square corner
        QCOMPARE(pixel(shot, 14, 0), toQColor(kPresetSwatchFrame));
    }

    // Replaces the dialog button images; after applyButtonSkin, slot 2 (pressed) holds the hover
    // image and slot 3 holds the normal one.
    void dialogSkinSetUps() {
        m_skin->solid("btn_nr.png", kNormal);
        m_skin->solid("btn_ov.png", kHover);
        CDialogBG dialog;
        CQuillImageButton ok(&dialog, 11);
        applyButtonSkin(ok, &dialog);
        QCOMPARE(ok.textColour(), rgb(255, 255, 255));
        QCOMPARE(ok.backgroundSource(), &dialog);
        QCOMPARE(ok.slot(2).image().pixelColor(0, 0), kHover);
        QCOMPARE(ok.slot(3).image().pixelColor(0, 0), kNormal);
    }
};

QTEST_MAIN(TestQuillButtons)
#include "QuillButtonsTest.moc"
