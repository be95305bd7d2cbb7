// The other skinned controls: hue strip, edit, drop-down list, list box, menu, progress bar,
// slider and static text.
#include "CComboItemDelegate.h"
#include "CDialogBG.h"
#include "CEditOutline.h"
#include "CQuillColorBoard.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillListBoxST.h"
#include "CQuillMenu.h"
#include "CQuillProgress.h"
#include "CQuillSlider.h"
#include "CQuillText.h"
#include "FontMap.h"
#include "QuillTestSupport.h"
#include "TextLookup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillLib;
using quilltest::grabImage;
using quilltest::pixel;

namespace {
// Scans every pixel row by row and stops at the first match; an empty image returns false.
bool contains(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (pixel(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

class TestQuillControls : public QObject {
    Q_OBJECT
private slots:
    // The strip is 234 columns wide, so each of its six segments is 39 columns: 39, 78 and 156
    // start segments 1, 2 and 4, and 233 is the last column of segment 5.
    void hueStripColumns_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0") << 0 << QColor(255, 0, 0);
        QTest::newRow("1") << 1 << QColor(255, 6, 0);
        QTest::newRow("38") << 38 << QColor(255, 249, 0);
        QTest::newRow("39 starts segment 1") << 39 << QColor(255, 255, 0);
        QTest::newRow("78 starts segment 2") << 78 << QColor(0, 255, 0);
        QTest::newRow("117") << 117 << QColor(0, 255, 255);
        QTest::newRow("156 starts segment 4") << 156 << QColor(0, 0, 255);
        QTest::newRow("233") << 233 << QColor(255, 0, 6);
    }
    // Checks the static hueAt and the painted strip together, at the top and bottom rows, so every
    // row of a column has the same colour.
    void hueStripColumns() {
        QFETCH(int, column);
        QFETCH(QColor, colour);
        QCOMPARE(toQColor(CQuillColorBoard::hueAt(column, 234)), colour);
        CQuillColorBoard strip;
        strip.resize(234, 16);
        strip.setHueMode(true);
        const QImage shot = grabImage(strip);
        QCOMPARE(pixel(shot, column, 0), colour);
        QCOMPARE(pixel(shot, column, 15), colour);
    }

    void hueStripPastLastSegmentIsBlack() {
        // 6 × ((W + 5) / 6) can exceed W only by up to 5 columns; beyond six segments is black.
        QCOMPARE(CQuillColorBoard::hueAt(6 * 39, 234), rgb(0, 0, 0));
        // A zero-width strip has no segments, so even column 0 is black.
        QCOMPARE(CQuillColorBoard::hueAt(0, 0), rgb(0, 0, 0));
    }

    // A press at column 117 takes that column's colour, cyan as in the table above, and emits
    // clickedId with the strip's id 1028.
    void hueStripClickTakesColumnColour() {
        CQuillColorBoard strip(nullptr, 1028);
        strip.resize(234, 16);
        strip.setHueMode(true);
        QSignalSpy clicks(&strip, &CQuillColorBoard::clickedId);
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(117, 8));
        QCOMPARE(strip.colour(), rgb(0, 255, 255));
        QCOMPARE(clicks.value(0).value(0).toInt(), 1028);
    }

    // The expected margins equal (height − textHeight) / 2 − 1 with integer division: 36 / 16
    // gives 10 − 1 = 9, 31 / 16 gives 15 / 2 = 7 − 1 = 6, and 12 / 16 gives −2 − 1 = −3.
    void editTopMargin_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("margin");
        QTest::newRow("36 / 16") << 36 << 16 << 9;
        QTest::newRow("30 / 16") << 30 << 16 << 6;
        QTest::newRow("odd difference truncates") << 31 << 16 << 6;
        QTest::newRow("12 / 16 goes negative") << 12 << 16 << -3;
    }
    void editTopMargin() {
        QFETCH(int, height);
        QFETCH(int, textHeight);
        QFETCH(int, margin);
        QCOMPARE(CQuillEditEx::topMarginFor(height, textHeight), margin);
    }

    // White text on black, so the first row with a red value above 128 is the top of the text ink.
    void editCentresItsLine() {
        QWidget parent;
        parent.resize(200, 80);
        auto* edit = new CQuillEditEx(&parent, 1018);
        edit->setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        edit->setTextColour(rgb(255, 255, 255));
        edit->setBackgroundColour(rgb(0, 0, 0));
        edit->setGeometry(10, 10, 120, 36);
        edit->setText(QStringLiteral("Ky"));
        parent.show(); // laid out when shown
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The margin depends on the font metrics of the running system, so it is computed from the
        // font rather than fixed.
        const int textHeight = QFontMetrics(edit->font()).height();
        const int margin = (36 - textHeight) / 2 - 1; // the line centred a pixel higher
        QCOMPARE(edit->topMargin(), margin);
        // The band is the strip above the text line, spanning the edit's full width and `margin`
        // pixels high.
        QCOMPARE(edit->band(), QRect(0, 0, 120, margin));
        const QImage shot = grabImage(*edit);
        int firstInk = -1;
        for (int y = 0; y < shot.height() && firstInk < 0; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (pixel(shot, x, y).red() > 128) {
                    firstInk = y;
                    break;
                }
            }
        }
        // The first ink must lie between the margin and one ascent below it, that is, within the
        // centred line.
        QVERIFY(firstInk >= margin);
        QVERIFY(firstInk <= margin + QFontMetrics(edit->font()).ascent());
        QCOMPARE(pixel(shot, 100, 1), QColor(0, 0, 0)); // the band above is the background colour
    }

    // (19, 35) is one pixel left of the first edit, on its outline ring. The ring is expected to
    // be (102, 102, 153) at rest, (96, 200, 253) under the pointer, (73, 172, 231) with focus, and
    // the dialog's own background once the edit is disabled or hidden.
    void editOutlineByState() {
        CDialogBG dialog;
        dialog.resize(200, 100);
        auto* edit = new CQuillEditEx(&dialog);
        edit->setGeometry(20, 20, 100, 30);
        auto* other = new CQuillEditEx(&dialog);
        other->setGeometry(20, 60, 100, 30);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        other->setFocus();
        auto ring = [&] { return pixel(grabImage(dialog), 19, 35); };
        QCOMPARE(ring(), QColor(102, 102, 153));
        // Sending an enter event straight to the edit gives it the hover state without moving the
        // real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
        QApplication::sendEvent(edit, &enter);
        QCOMPARE(ring(), QColor(96, 200, 253));
        edit->setFocus();
        QTRY_COMPARE(ring(), QColor(73, 172, 231));
        other->setFocus();
        // The edit is expected to report FocusLost, not plain normal, once focus moves to the
        // other edit, while drawing the same ring colour as at rest.
        QTRY_COMPARE(edit->state(), int(CQuillEditEx::FocusLost));
        QCOMPARE(ring(), QColor(102, 102, 153));
        edit->setEnabled(false);
        QCOMPARE(ring(), pixel(dialog.backgroundCache(), 19, 35));
        edit->hide();
        QCOMPARE(ring(), pixel(dialog.backgroundCache(), 19, 35));
    }

    // Creating the edit on the dialog adds exactly one CEditOutline child; it must stay hidden
    // while its edit is hidden and, once shown, sit one pixel outside the edit on each side: (20,
    // 40, 100, 30) becomes (19, 39, 102, 32).
    void editHiddenBeforeItsDialogShowsLeavesNoOutline() {
        CDialogBG dialog;
        dialog.resize(200, 100);
        auto* edit = new CQuillEditEx(&dialog);
        const QList<CEditOutline*> outlines = dialog.findChildren<CEditOutline*>();
        QCOMPARE(outlines.size(), 1);
        CEditOutline* outline = outlines.front();
        edit->setGeometry(20, 40, 100, 30);
        edit->hide(); // as dialogs do with the edits of their other modes
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!outline->isVisible());
        edit->show();
        QVERIFY(outline->isVisible());
        QCOMPARE(outline->geometry(), QRect(19, 39, 102, 32));
        QCOMPARE(pixel(grabImage(dialog), 19, 55), QColor(102, 102, 153));
    }

    // The prompt comes from the text lookup under the key qx_adv_str35, both with no items and
    // after setCurrentIndex(-1); the lookup is cleared at the end so later tests see unchanged
    // keys.
    void comboFaceShowsPromptUntilSelected() {
        setTextLookup(
            [](const QString& key) { return key == "qx_adv_str35" ? QStringLiteral("请选择") : key; });
        CQuillComBox combo(nullptr, 1000);
        combo.resize(248, 30);
        QCOMPARE(combo.faceText(), QStringLiteral("请选择"));
        combo.addItem(QStringLiteral("Wave"));
        combo.setCurrentIndex(-1);
        QCOMPARE(combo.faceText(), QStringLiteral("请选择"));
        QSignalSpy changes(&combo, &CQuillComBox::selectionChangedId);
        combo.setCurrentIndex(0);
        QCOMPARE(combo.faceText(), QStringLiteral("Wave"));
        QCOMPARE(changes.value(0).value(0).toInt(), 1000);
        const QImage shot = grabImage(combo);
        // The face colour is expected at y = 20 but not at y = 3.
        QCOMPARE(pixel(shot, 2, 20), QColor(21, 123, 237));
        QVERIFY(pixel(shot, 2, 3) != QColor(21, 123, 237)); // the face starts 7 pixels down
        setTextLookup({});
    }

    // The list is set up when it first drops down, with the colours and font the control was
    // given before that; an empty list does not drop down.
    void comboListIsSetUpWhenItDropsDown() {
        QWidget window;
        auto* combo = new CQuillComBox(&window, 1000);
        combo->setGeometry(0, 0, 248, 30);
        combo->setItemColour(rgb(1, 2, 3));
        combo->setSelectedItemColour(rgb(4, 5, 6));
        combo->setFont(pixelFont(QStringLiteral("宋体"), 21));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Neither the font nor showing the window made the list.
        QVERIFY(combo->findChild<QAbstractItemView*>() == nullptr);
        QSignalSpy dropped(combo, &CQuillComBox::droppedDown);
        combo->showPopup();
        QCOMPARE(dropped.size(), 1);
        // With no items, showPopup still emits droppedDown once, but the list never becomes
        // visible.
        QVERIFY(!combo->view()->isVisible());
        combo->addItems({QStringLiteral("Wave"), QStringLiteral("Breathing")});
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QVERIFY(qobject_cast<CComboItemDelegate*>(combo->view()->itemDelegate()) != nullptr);
        QCOMPARE(combo->view()->palette().color(QPalette::Base), QColor(1, 2, 3));
        QCOMPARE(combo->view()->palette().color(QPalette::Highlight), QColor(4, 5, 6));
        QCOMPARE(combo->view()->font().pixelSize(), 21);
        combo->hidePopup();
        // Once set up, a font given to the box is the list's too.
        combo->setFont(pixelFont(QStringLiteral("宋体"), 25));
        QCOMPARE(combo->view()->font().pixelSize(), 25);
    }

    // Only compares the two hints, since exact sizes depend on the system's fonts.
    void comboSizeHintFollowsItsFont() {
        CQuillComBox combo(nullptr, 1000);
        combo.addItems({QStringLiteral("Breathing"), QStringLiteral("呼吸")});
        combo.setFont(pixelFont(QStringLiteral("宋体"), 12));
        const QSize small = combo.sizeHint();
        combo.setFont(pixelFont(QStringLiteral("宋体"), 30));
        const QSize large = combo.sizeHint();
        QVERIFY2(large.width() > small.width() && large.height() > small.height(),
                 qPrintable(QStringLiteral("%1x%2 then %3x%4")
                                .arg(small.width())
                                .arg(small.height())
                                .arg(large.width())
                                .arg(large.height())));
    }

    // The first string is 400 characters with one space at index 20, so it can wrap; inserting it
    // at row 0 and appending another must return rows 0 and 1.
    void listBoxRowsAndIcons() {
        CQuillListBoxST list(nullptr, 1007);
        list.resize(184, 266);
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::yellow);
        list.setImageList({QPixmap::fromImage(icon)}, QSize(16, 16));
        const int tall =
            list.insertString(0, QString(400, QLatin1Char('x')).replace(20, 1, QLatin1Char(' ')), 0);
        const int second = list.addString(QStringLiteral("Key down A"), 0);
        QCOMPARE(tall, 0);
        QCOMPARE(second, 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect firstRow = list.visualItemRect(list.item(0));
        const QRect secondRow = list.visualItemRect(list.item(1));
        // The row must fit the 16-pixel icon plus 4 pixels.
        QVERIFY(secondRow.height() >= 16 + 4);
        QVERIFY(firstRow.height() > secondRow.height()); // wrapped text is taller
        list.setCurrentRow(1);
        const QImage shot = list.viewport()->grab().toImage();
        // The icon is expected 3 pixels from the row's left, so its centre is 3 + 8 across and
        // half the row height down.
        const QPoint centreOfIcon = secondRow.topLeft() + QPoint(3 + 8, secondRow.height() / 2);
        QCOMPARE(pixel(shot, centreOfIcon.x(), centreOfIcon.y()), QColor(255, 255, 0));
        // Near the right end, the selected second row shows the selection colour (57, 161, 180).
        QCOMPARE(pixel(shot, secondRow.right() - 2, secondRow.top() + 2), QColor(57, 161, 180));
        // The tooltip is expected to hold 259 of the row's 399 x's.
        QVERIFY(list.item(0)->toolTip().count(QLatin1Char('x')) == 259);

        list.deleteString(0);
        QCOMPARE(list.count(), 1);
        list.resetContent();
        QCOMPARE(list.count(), 0);
    }

    // Each double click is a click followed by mouseDClick, as a real double click arrives; the
    // second argument of doubleClickedId is the row, 0 here.
    void disabledRowSwallowsDoubleClick() {
        CQuillListBoxST list;
        list.resize(184, 100);
        list.addString(QStringLiteral("enabled"));
        list.addString(QStringLiteral("disabled"));
        list.setItemDisabled(1, true);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy doubles(&list, &CQuillListBoxST::doubleClickedId);
        auto doubleClick = [&](int row) {
            const QPoint at = list.visualItemRect(list.item(row)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(1);
        QCOMPARE(doubles.count(), 0);
        doubleClick(0);
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.at(0).at(1).toInt(), 0);
    }

    // Even with no rows, the list draws a grey frame at its left edge and its own background
    // colour inside.
    void emptyListShowsFrame() {
        CQuillListBoxST list;
        list.resize(100, 60);
        list.setBackgroundColour(rgb(10, 20, 30));
        const QImage shot = grabImage(list);
        QCOMPARE(pixel(shot, 0, 30), QColor(100, 100, 100));
        QCOMPARE(pixel(shot, 50, 30), QColor(10, 20, 30));
    }

    // Every item is expected to be 120 × 50 whatever its text, so the menu's size hint is the item
    // width and the sum of heights, 120 × 100.
    void menuItemsAreFixedSizeAndColoured() {
        CQuillMenu menu;
        QAction* first = menu.addItem(101, QStringLiteral("Show"));
        QAction* second = menu.addItem(102, QStringLiteral("退出"));
        QCOMPARE(menu.actionGeometry(first).size(), QSize(120, 50));
        QCOMPARE(menu.actionGeometry(second).size(), QSize(120, 50));
        QCOMPARE(menu.sizeHint(), QSize(120, 100));
        menu.setActiveAction(second);
        const QImage shot = grabImage(menu);
        QCOMPARE(pixel(shot, 3, 3), QColor(100, 100, 100));
        // y = 53 lies in the second item, which is active and drawn in the highlight colour.
        QCOMPARE(pixel(shot, 3, 53), QColor(57, 161, 180));
        QVERIFY(contains(shot.copy(0, 50, 120, 50), QColor(255, 255, 255))); // the label is drawn

        QSignalSpy chosen(&menu, &CQuillMenu::commandChosen);
        second->trigger();
        // Triggering the action emits commandChosen with the id given to addItem, 102.
        QCOMPARE(chosen.value(0).value(0).toInt(), 102);
        menu.setItemSize(QSize(120, 20));
        QCOMPARE(menu.actionGeometry(first).size(), QSize(120, 20));
    }

    // Each percent from 1 to 50 is emitted once, one at a time; going back down to 47 emits only
    // 49, 48 and 47, never the starting 50.
    void progressStepsByTimer() {
        CQuillProgress progress(nullptr, 1045);
        progress.resize(200, 14);
        progress.setRange(0, 100);
        QCOMPARE(progress.shownPercent(), 0);
        QList<int> steps;
        connect(&progress, &CQuillProgress::stepped, this, [&](int percent) { steps.append(percent); });
        progress.setValue(50);
        QVERIFY(progress.shownPercent() < 50); // returned before the animation ran
        // One step at a time (below); its pace is measured by `make bench`.
        QTRY_COMPARE_WITH_TIMEOUT(progress.shownPercent(), 50, 5000);
        QVERIFY(!progress.isAnimating());
        QList<int> expected;
        for (int i = 1; i <= 50; ++i) {
            expected.append(i);
        }
        QCOMPARE(steps, expected);

        const QImage shot = grabImage(progress);
        // At 50 % the fill reaches x = 1 + 198 / 4 = 50 but not x = 1 + 198 × 3 / 4 = 149, which
        // shows the unfilled grey.
        QCOMPARE(pixel(shot, 1 + 198 / 4, 7), QColor(26, 137, 216));
        QCOMPARE(pixel(shot, 1 + 198 * 3 / 4, 3), QColor(93, 93, 93));
        QVERIFY(contains(shot.copy(80, 0, 40, 14), QColor(255, 255, 255))); // "50%"

        steps.clear();
        progress.setValue(47);
        QTRY_COMPARE(progress.shownPercent(), 47);
        QCOMPARE(steps, (QList<int>{49, 48, 47}));
    }

    // The value 200 of a 0 to 200 range is 100 %; reset() leaves a target of −1, and then not even
    // the unfilled grey is painted.
    void progressEndValueAndOutOfRange() {
        CQuillProgress progress;
        progress.resize(100, 14);
        progress.setRange(0, 200);
        progress.setValue(200);
        QTRY_COMPARE_WITH_TIMEOUT(progress.shownPercent(), 100, 5000);
        progress.reset(); // position below the range: nothing is painted
        QCOMPARE(progress.targetPercent(), -1);
        QVERIFY(!contains(grabImage(progress), QColor(93, 93, 93)));
    }

    // The magenta thumb image must load, and with value 3 at the top of a 0 to 3 range the thumb
    // sits in the right half.
    void sliderDrawsChannelAndThumb() {
        quilltest::TempSkin skin;
        QImage thumb(10, 20, QImage::Format_ARGB32);
        thumb.fill(Qt::magenta);
        skin.write("sliderBright.png", thumb);
        CQuillSlider slider(nullptr, 1019);
        slider.resize(248, 26);
        slider.setRange(0, 3);
        slider.setValue(3);
        QVERIFY(slider.setThumbImage("sliderBright.png"));
        const QImage shot = grabImage(slider);
        const QRect channel = slider.channelRect();
        // A pixel near the channel's left end is expected in the channel colour (2, 172, 255).
        QCOMPARE(pixel(shot, channel.left() + 2, channel.center().y()), QColor(2, 172, 255));
        const QRect handle = slider.thumbRect();
        QCOMPARE(pixel(shot, handle.left() + 5, handle.center().y()), QColor(255, 0, 255));
        QVERIFY(handle.left() > slider.width() / 2); // at the top of the range
    }

    // The fill colour shows once transparency is off, and alignment 2 puts the white text in the
    // right 20 columns with none in the left 30.
    void staticTextBackgroundAndColour() {
        CQuillText text;
        text.resize(60, 20);
        text.setTransparent(false);
        text.setFillColour(rgb(0, 0, 128));
        QCOMPARE(pixel(grabImage(text), 30, 10), QColor(0, 0, 128));
        text.setText(QStringLiteral("R"));
        text.setTextColour(rgb(255, 255, 255));
        text.setTextAlignment(2);
        const QImage shot = grabImage(text);
        QVERIFY(contains(shot.copy(40, 0, 20, 20), QColor(255, 255, 255)));
        QVERIFY(!contains(shot.copy(0, 0, 30, 20), QColor(255, 255, 255)));
    }
};

QTEST_MAIN(TestQuillControls)
#include "QuillControlsTest.moc"
