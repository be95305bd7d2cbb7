// Controls drawn at their dialog's scale: a dialog grown for a large screen draws slider knobs,
// pictures and animations enlarged with it, from the skin's double-size pictures where it has them.
#include "CDialogBG.h"
#include "CQuillPicture.h"
#include "CQuillSlider.h"
#include "CQuillText.h"
#include "QuillTestSupport.h"
#include "SkinFolder.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace quillLib;
using quilltest::GifImage;
using quilltest::makeGif;
using quilltest::pixel;
using quilltest::TempSkin;

namespace {

constexpr QSize kDesign(400, 100);
/// The knob pictures of the test skin: the design picture red, its double-size copy green.
constexpr QSize kKnob(18, 18);
const QColor kKnobColour(255, 0, 0);
const QColor kDoubleKnobColour(0, 200, 0);
/// The slider's channel (rgb 2, 172, 255).
const QColor kChannelColour(2, 172, 255);

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

/// The bounding box of the pixels of `colour`; empty when there are none.
QRect extentOf(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(pixel(image, x, y), colour)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

QSize grown(QSize size, double scale) {
    return {static_cast<int>(std::lround(size.width() * scale)),
            static_cast<int>(std::lround(size.height() * scale))};
}

} // namespace

class QuillScaleTest : public QObject {
    Q_OBJECT

private slots:
    void doubleSizePictureIsChosenForLargeScales_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("design size") << "pair.png" << 1.0 << "pair.png";
        QTest::newRow("a fifth larger") << "pair.png" << 1.2 << "pair.png";
        QTest::newRow("1920 x 1080 window") << "pair.png" << 1.434 << "pair@2x.png";
        QTest::newRow("3840 x 2160 window") << "pair.png" << 2.869 << "pair@2x.png";
        QTest::newRow("animation") << "strip.gif" << 2.869 << "strip@2x.gif";
        QTest::newRow("no copy in the skin") << "single.png" << 2.869 << "single.png";
        QTest::newRow("smaller than design") << "pair.png" << 0.9 << "pair.png";
    }
    void doubleSizePictureIsChosenForLargeScales() {
        QFETCH(QString, name);
        QFETCH(double, scale);
        QFETCH(QString, expected);
        TempSkin skin;
        for (const char* file : {"pair.png", "pair@2x.png", "single.png", "strip.gif", "strip@2x.gif"}) {
            skin.solid(QString::fromLatin1(file), Qt::gray);
        }
        QCOMPARE(QFileInfo(skinFileAtScale(name, scale)).fileName(), expected);
    }

    // The knob is its picture's design size times the dialog's growth (the smaller of width and
    // height), both as drawn and as the thumb the mouse grabs; above a quarter larger it is drawn
    // from the double-size picture.
    void sliderKnobFollowsTheDialogsScale_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("design size") << 1.0;
        QTest::newRow("1920 x 1080 window") << 1.44;
        QTest::newRow("3840 x 2160 window") << 2.88;
    }
    void sliderKnobFollowsTheDialogsScale() {
        QFETCH(double, scale);
        TempSkin skin;
        skin.solid(QStringLiteral("knob.png"), kKnobColour, kKnob);
        skin.solid(QStringLiteral("knob@2x.png"), kDoubleKnobColour, kKnob * 2);
        CDialogBG dialog;
        dialog.resize(kDesign);
        auto* slider = new CQuillSlider(&dialog);
        slider->setGeometry(20, 30, 300, 26);
        slider->setRange(0, 3);
        QVERIFY(slider->setThumbImage(QStringLiteral("knob.png")));
        slider->setBackgroundSource(&dialog);
        dialog.growTo(grown(kDesign, scale));

        const int expected = static_cast<int>(std::lround(kKnob.width() * scale));
        const QRect thumb = slider->thumbRect();
        QVERIFY2(std::abs(thumb.width() - expected) <= 1 && std::abs(thumb.height() - expected) <= 1,
                 qPrintable(QStringLiteral("thumb %1 x %2, expected %3")
                                .arg(thumb.width())
                                .arg(thumb.height())
                                .arg(expected)));

        const QColor shown = scale > 1.25 ? kDoubleKnobColour : kKnobColour;
        const QRect drawn = extentOf(quilltest::grabImage(*slider), shown);
        QVERIFY2(std::abs(drawn.width() - expected) <= 1 && std::abs(drawn.height() - expected) <= 1,
                 qPrintable(QStringLiteral("knob drawn %1 x %2, expected %3")
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(expected)));
        QVERIFY(thumb.adjusted(-1, -1, 1, 1).contains(drawn));

        // The channel, 4 pixels thick at the design size, grows as thick with the knob.
        const int channel = static_cast<int>(std::lround(4 * scale));
        const QImage shot = quilltest::grabImage(*slider);
        const int column = slider->width() - thumb.width() / 2 - 3; // right of the knob, at the low end
        int thick = 0;
        for (int y = 0; y < shot.height(); ++y) {
            thick += near(pixel(shot, column, y), kChannelColour) ? 1 : 0;
        }
        QVERIFY2(std::abs(thick - channel) <= 1,
                 qPrintable(QStringLiteral("channel %1 thick, expected %2").arg(thick).arg(channel)));
    }

    // The title picture of a label grown with its dialog comes from the double-size copy.
    void labelPictureDrawnLargeComesFromTheDoubleSizeCopy() {
        TempSkin skin;
        skin.solid(QStringLiteral("logo.png"), kKnobColour, QSize(40, 10));
        skin.solid(QStringLiteral("logo@2x.png"), kDoubleKnobColour, QSize(80, 20));
        CDialogBG dialog;
        dialog.resize(kDesign);
        auto* label = new CQuillText(&dialog);
        label->setGeometry(10, 10, 40, 10);
        QVERIFY(label->loadSkinImage(QStringLiteral("logo.png")));
        QVERIFY(near(pixel(quilltest::grabImage(*label), 20, 5), kKnobColour));
        dialog.growTo(kDesign * 3);
        QCOMPARE(label->size(), QSize(120, 30));
        const QImage large = quilltest::grabImage(*label);
        QVERIFY(near(pixel(large, 60, 15), kDoubleKnobColour));
        QCOMPARE(extentOf(large, kDoubleKnobColour), label->rect());
    }

    // An animation given a larger control than its picture shows every frame stretched over it,
    // not at its design size in the corner.
    void animationCoversALargerControl() {
        const QList<QRgb> palette{qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 255)};
        // A red frame, then a blue one over the bottom-right quarter.
        const QByteArray gif =
            makeGif(QSize(8, 8), palette,
                    {GifImage{QRect(0, 0, 8, 8), 0, 2, 1}, GifImage{QRect(4, 4, 4, 4), 1, 2, 1}});
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(gif));
        QCOMPARE(picture.pictureSize(), QSize(8, 8));
        picture.resize(24, 24);
        QSignalSpy shown(&picture, &CQuillPicture::frameShown);
        picture.draw();
        QTRY_VERIFY(!shown.isEmpty() && shown.last().at(0).toInt() == 1);
        picture.stop();
        const QImage drawn = quilltest::grabImage(picture);
        QCOMPARE(drawn.size(), QSize(24, 24));
        // Sampled away from the stretched edge between the colours.
        for (const QPoint at : {QPoint(2, 2), QPoint(21, 2), QPoint(2, 21), QPoint(9, 9)}) {
            QVERIFY2(near(pixel(drawn, at.x(), at.y()), QColor(255, 0, 0)),
                     qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        }
        for (const QPoint at : {QPoint(14, 14), QPoint(21, 21), QPoint(14, 22)}) {
            QVERIFY2(near(pixel(drawn, at.x(), at.y()), QColor(0, 0, 255)),
                     qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        }
    }
};

QTEST_MAIN(QuillScaleTest)
#include "QuillScaleTest.moc"
