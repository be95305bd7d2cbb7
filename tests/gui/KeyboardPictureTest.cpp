// The keyboard picture: hit test, repaints, marks in both views, the hover frame and clicks.
#include "CDialogBG.h"
#include "GuiTestSupport.h"
#include "core/keyboard/KeyTable.h"
#include "core/profile/ProfileConfig.h"
#include "gui/keyboard/CKeyboardPayer.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string_view>

using qx::CKeyboardPayer;
namespace guitest = qx::guitest;

namespace {

constexpr int kEsc = 0;
constexpr int kF1 = 1;
constexpr int kK42 = 63; // not on the picture, where Enter is
constexpr int kEnter = 64;
constexpr int kSpace = 89;

const QColor kMenu = quillLib::toQColor(quillLib::SystemColour::menu);

/// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

void moveTo(QWidget& widget, QPoint point) {
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

void mouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint point) {
    QMouseEvent event(type, point, widget.mapToGlobal(point), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

/// `top` drawn over `under` at alpha 127 of 255.
QColor blended(QColor top, QColor under) {
    const auto mix = [](int a, int b) { return (a * 127 + b * 128) / 255; };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()),
                  mix(top.blue(), under.blue()));
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QColor pixelOf(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixelColor(point);
}

QPoint centre(const CKeyboardPayer& picture, int key) {
    return picture.keyRect(key).center();
}

/// The key with this display name.
int keyNamed(std::string_view name) {
    for (const qx::KeyEntry& key : qx::keyTable()) {
        if (key.nameView() == name) {
            return key.index;
        }
    }
    return -1;
}

/// What a legend looks like on its keycap: how many of the face's pixels are the legend's own
/// light grey, and how many lie between it and the dark face (a glyph's anti-aliased edge).
struct LegendPixels {
    int full = 0;
    int edge = 0;
};

LegendPixels legendPixelsOf(const QImage& shown, QRect face) {
    LegendPixels count;
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x <= face.right(); ++x) {
            const int grey = qGray(shown.pixel(x, y));
            if (grey >= 200) {
                ++count.full;
            } else if (grey >= 100) {
                ++count.edge;
            }
        }
    }
    return count;
}

/// The keyboard picture as the main window shows it on `screen`, legends included.
QImage shownOn(qx::ScreenSize screen, CKeyboardPayer& picture) {
    const qx::ScaleFactors f = qx::scaleFactorsFor(screen);
    picture.bindKeyTable(qx::scaledKeyTable(screen));
    picture.resize(int(qx::kDesignPictureWidth * (1 + f.sx)), int(qx::kDesignPictureHeight * (1 + f.sy)));
    return picture.grab().toImage();
}
} // namespace

class TestKeyboardPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::initGuiTest(); }

    void hitTestTakesTheFirstKeyHoldingThePoint_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("key");
        QTest::newRow("Esc, top left corner") << QPoint(19, 38) << kEsc;
        QTest::newRow("Esc, last pixel") << QPoint(42, 61) << kEsc;
        QTest::newRow("right of Esc is outside") << QPoint(43, 50) << -1;
        QTest::newRow("below Esc is outside") << QPoint(30, 62) << -1;
        QTest::newRow("gap between Esc and F1") << QPoint(60, 50) << -1;
        QTest::newRow("F1") << QPoint(90, 40) << kF1;
        QTest::newRow("where the empty K42 lies: Enter") << QPoint(420, 143) << kEnter;
        QTest::newRow("Space") << QPoint(300, 220) << kSpace;
        QTest::newRow("outside every key") << QPoint(639, 272) << -1;
    }
    void hitTestTakesTheFirstKeyHoldingThePoint() {
        QFETCH(QPoint, point);
        QFETCH(int, key);
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        QCOMPARE(picture.keyAt(point), key);
        QVERIFY(picture.keyRect(kK42).isEmpty());
    }

    void overlappingKeysGoToTheFirst() {
        qx::KeyTable keys = qx::keyTable();
        keys[kF1].rect = keys[kEsc].rect; // F1 lies exactly over Esc
        CKeyboardPayer picture(nullptr, keys);
        QCOMPARE(picture.keyAt(QPoint(20, 40)), kEsc);
    }

    void repaintsOnlyWhenTheHoverKeyChanges() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        QVERIFY(picture.hasMouseTracking());
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        PaintCounter paints(picture);
        const auto step = [&](QPoint point, int hover, int repaints) {
            const int before = paints.count;
            moveTo(picture, point);
            QApplication::processEvents();
            QCOMPARE(picture.hoverIndex(), hover);
            QCOMPARE(paints.count - before, repaints);
        };
        step(QPoint(20, 40), kEsc, 1);
        step(QPoint(30, 50), kEsc, 0); // within the same key
        step(QPoint(90, 40), kF1, 1);
        step(QPoint(60, 50), -1, 1); // a gap removes the frame
        step(QPoint(61, 51), -1, 0);
        step(QPoint(90, 40), kF1, 1);
        // Leaving the control keeps the frame where it was.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&picture, &leave);
        QApplication::processEvents();
        QCOMPARE(picture.hoverIndex(), kF1);
    }

    void marksFollowTheView() {
        qx::ProfileConfig profile{};
        profile.keys[kEsc] = 0x29;              // assigned, no game colour
        profile.keys[kF1] = 0x3A;               // assigned and coloured
        profile.keyColors[kF1] = 0x00FF0000;    // blue
        profile.keyColors[kSpace] = 0x0000FF00; // green, not assigned
        CKeyboardPayer picture;                 // no image, no background source
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        QVERIFY(picture.noneMarked());
        QCOMPARE(pixelOf(picture, QPoint(5, 5)), kMenu);

        picture.refreshMarks(profile, CKeyboardPayer::NormalView);
        QCOMPARE(picture.view(), CKeyboardPayer::NormalView);
        QVERIFY(near(pixelOf(picture, centre(picture, kEsc)), blended(Qt::red, kMenu)));
        QVERIFY(near(pixelOf(picture, centre(picture, kF1)),
                     blended(Qt::red, kMenu))); // red, whatever the colour
        QCOMPARE(pixelOf(picture, centre(picture, kSpace)), kMenu);

        picture.refreshMarks(profile, CKeyboardPayer::GameView);
        QCOMPARE(picture.view(), CKeyboardPayer::GameView);
        QCOMPARE(pixelOf(picture, centre(picture, kEsc)), kMenu); // colour 0: not filled
        QVERIFY(near(pixelOf(picture, centre(picture, kF1)), blended(Qt::blue, kMenu)));
        QVERIFY(near(pixelOf(picture, centre(picture, kSpace)), blended(Qt::green, kMenu)));
        QCOMPARE(picture.keys()[kSpace].color, 0x0000FF00u);

        // Back to the normal view: every fill is red again.
        picture.refreshMarks(profile, CKeyboardPayer::NormalView);
        QCOMPARE(picture.keys()[kF1].color, qx::kDefaultMarkColor);
        QVERIFY(!picture.noneMarked());
        picture.clearMarks();
        QVERIFY(picture.noneMarked());
        QCOMPARE(pixelOf(picture, centre(picture, kEsc)), kMenu);
    }

    void hoverFrameIsGreen() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        picture.setHoverIndex(kSpace);
        const QRect key = picture.keyRect(kSpace);
        QCOMPARE(pixelOf(picture, QPoint(key.left(), key.center().y())), QColor(0, 255, 0));
        QCOMPARE(pixelOf(picture, key.center()), kMenu); // a frame, not a fill
        picture.setHoverIndex(-1);
        QCOMPARE(pixelOf(picture, QPoint(key.left(), key.center().y())), kMenu);
    }

    void clickIsReportedWithTheControlId() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        QSignalSpy clicks(&picture, &CKeyboardPayer::clickedId);
        moveTo(picture, QPoint(20, 40));
        mouse(picture, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 40));
        mouse(picture, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 40));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1029);
        QCOMPARE(picture.hoverIndex(), kEsc);
        QCOMPARE(picture.clickedKey(), kEsc); // the owner reads the key from here
        // A click where no key is still reports (the owner then does nothing); a right click does not.
        mouse(picture, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(60, 50));
        mouse(picture, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(60, 50));
        mouse(picture, QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 40));
        mouse(picture, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, 40));
        QCOMPARE(clicks.size(), 2);
    }

    void pictureAndBackground() {
        quillLib::CDialogBG dialog;
        dialog.resize(800, 400);
        dialog.setBackground(QStringLiteral("bg.png"));
        auto* picture = new CKeyboardPayer(&dialog);
        picture->setGeometry(100, 50, 640, 273);
        QVERIFY(!picture->loadImage(QStringLiteral("/nonexistent/keyboard61.png")));
        QVERIFY(!picture->hasImage());
        // Without a picture the dialog's background shows through.
        picture->setBackgroundSource(&dialog);
        const QImage cache = dialog.backgroundCache();
        QCOMPARE(pixelOf(*picture, QPoint(5, 5)), cache.pixelColor(105, 55));

        const QString image = QDir(guitest::programFolder()).filePath(QStringLiteral("skin/keyboard61.png"));
        QVERIFY(picture->loadImage(image));
        // Stretched over the whole control.
        QImage expected = QImage(image).scaled(picture->size()).convertToFormat(QImage::Format_RGB32);
        const QImage shown = picture->grab().toImage();
        QVERIFY(near(shown.pixelColor(320, 136), expected.pixelColor(320, 136)));
    }

    // Legends are printed at the size the picture is shown, not blown up from the design picture.
    // A glyph drawn s times larger has s times its edge (the anti-aliased pixels) around s² times
    // its area, so against the design size the share of edge pixels falls to about 1/s; a design
    // legend blown up keeps the design share. The letters measured (A, S, G, O, Q) have curves
    // and diagonals; the two screens grow the picture about 2 and 3 times.
    void legendsAreDrawnAtTheSizeOnShow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("2560x1440") << 2560 << 1440;
        QTest::newRow("3840x2160") << 3840 << 2160;
    }
    void legendsAreDrawnAtTheSizeOnShow() {
        QFETCH(int, width);
        QFETCH(int, height);
        const qx::ScreenSize screen{width, height};
        CKeyboardPayer picture;
        QVERIFY(picture.loadImage(QStringLiteral("keyboard61.png")));
        // Each letter's keycap face, inside the cap's rim (3 pixels at the sides, 2 at the top and
        // 4 at the bottom of the design picture).
        const auto measure = [&picture](const QImage& shown, double scale, int& blank) {
            LegendPixels total;
            for (const char* name : {"A", "S", "G", "O", "Q"}) {
                const auto in = [scale](int design) { return static_cast<int>(design * scale); };
                const QRect face = picture.keyRect(keyNamed(name)).adjusted(in(3), in(2), -in(3), -in(4));
                const LegendPixels letter = legendPixelsOf(shown, face);
                blank += letter.full == 0 ? 1 : 0;
                total.full += letter.full;
                total.edge += letter.edge;
            }
            return total;
        };
        int blank = 0;
        const QImage design = shownOn({1280, 720}, picture); // the window at its design size
        QCOMPARE(design.size(), QSize(qx::kDesignPictureWidth, qx::kDesignPictureHeight));
        const LegendPixels small = measure(design, 1.0, blank);
        const QImage large = shownOn(screen, picture);
        const double scale = std::min(static_cast<double>(large.width()) / design.width(),
                                      static_cast<double>(large.height()) / design.height());
        QVERIFY(scale > 1.8);
        const LegendPixels big = measure(large, scale, blank);
        QCOMPARE(blank, 0); // every letter shows its legend at both sizes
        // The legends grew with the picture (their area by about s²)...
        QVERIFY2(big.full > small.full * scale * scale / 2,
                 qPrintable(QStringLiteral("%1 legend pixels at the design size, %2 at %3x")
                                .arg(small.full)
                                .arg(big.full)
                                .arg(scale)));
        // ...and their edges stayed about a pixel wide: halfway between 1/s and 1 is the limit.
        const double designShare = static_cast<double>(small.edge) / small.full;
        const double shownShare = static_cast<double>(big.edge) / big.full;
        QVERIFY2(shownShare < designShare * (1 / scale + 1) / 2,
                 qPrintable(QStringLiteral("edge pixels per legend pixel: %1 at the design size, %2 at %3x")
                                .arg(designShare)
                                .arg(shownShare)
                                .arg(scale)));
    }

    void rendersBothViews() {
        // Pictures for people to look at (QX_SCREENSHOT_DIR).
        quillLib::CDialogBG dialog;
        dialog.resize(700, 320);
        dialog.setBackground(QStringLiteral("bg.png"));
        CKeyboardPayer picture(&dialog, qx::scaledKeyTable({1920, 1040}));
        const qx::ScaleFactors f = qx::scaleFactorsFor({1920, 1040});
        picture.setGeometry(10, 10, int(640 * (1 + f.sx)), int(273 * (1 + f.sy)));
        dialog.resize(picture.width() + 20, picture.height() + 20);
        picture.setBackgroundSource(&dialog);
        QVERIFY(picture.loadImage(QStringLiteral("keyboard61.png"))); // a skin name
        qx::ProfileConfig profile{};
        for (int key : {kEsc, kF1, 34, 35, 36, kSpace}) {
            profile.keys[std::size_t(key)] = 0x04;
        }
        for (int key = 0; key < qx::kKeyCount; ++key) {
            profile.keyColors[std::size_t(key)] =
                key % 7 == 0 ? 0 : quillLib::rgb(key * 37 % 256, key * 91 % 256, 200);
        }
        picture.setHoverIndex(kEnter);
        // On the real picture, scaled: what each key shows before any mark, to blend over.
        const QImage plain = picture.grab().toImage();
        const auto under = [&](int key) { return plain.pixelColor(centre(picture, key)); };
        constexpr int kFree = 10; // not assigned, coloured (114, 142, 200) by the loop above
        QVERIFY(!picture.keyRect(kFree).isEmpty());
        const QRect enter = picture.keyRect(kEnter);
        QCOMPARE(pixelOf(picture, QPoint(enter.left(), enter.center().y())), QColor(0, 255, 0));

        picture.refreshMarks(profile, CKeyboardPayer::NormalView);
        guitest::saveScreenshot(dialog, QStringLiteral("keyboard_normal"));
        const QImage normal = picture.grab().toImage();
        for (int key : {kEsc, kF1, kSpace}) {
            QVERIFY2(near(normal.pixelColor(centre(picture, key)), blended(Qt::red, under(key))),
                     qPrintable(QString::number(key)));
        }
        QCOMPARE(normal.pixelColor(centre(picture, kFree)), under(kFree)); // not assigned

        picture.refreshMarks(profile, CKeyboardPayer::GameView);
        guitest::saveScreenshot(dialog, QStringLiteral("keyboard_game"));
        const QImage game = picture.grab().toImage();
        QCOMPARE(game.pixelColor(centre(picture, kEsc)), under(kEsc)); // colour 0: not filled
        QVERIFY(near(game.pixelColor(centre(picture, kFree)), blended(QColor(114, 142, 200), under(kFree))));
        QVERIFY(!picture.noneMarked());
    }
};

QTEST_MAIN(TestKeyboardPicture)
#include "KeyboardPictureTest.moc"
