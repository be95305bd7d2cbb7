// The skin generator's GIF writer, checked by reading its files back with Qt's GIF reader, and
// the committed skin pictures' properties that the program's drawing relies on.
#include "GifEncoder.h"
#include "SkinImageTable.h"
#include "core/keyboard/KeyTable.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

using skin::GifEncoder;
using namespace qxtest;

namespace {

struct Decoded {
    std::vector<QImage> frames;
    std::vector<int> delays;
    int loopCount = 0;
};

Decoded decode(const QByteArray& gif) {
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    Decoded out;
    out.loopCount = reader.loopCount();
    QImage frame;
    while (reader.read(&frame)) {
        out.frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        out.delays.push_back(reader.nextImageDelay());
    }
    return out;
}

QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture of `colours` distinct colours in a random arrangement: LZW finds few repeats in it.
QImage noise(int w, int h, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, colours - 1);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = pick(random);
            image.setPixel(x, y, qRgb(c, 255 - c, (c * 7) & 0xFF));
        }
    return image;
}

QByteArray singleFrame(const QImage& image) {
    GifEncoder encoder(image.size());
    encoder.addFrame(image, 10);
    return encoder.encode();
}

QString skinFile(const std::string& name) {
    return QString::fromLocal8Bit(std::getenv("QX_TEST_SOURCE_DIR")) + "/assets/skin/" +
           QString::fromStdString(name);
}

} // namespace

TEST(GifEncoder, FramesDelaysAndLoopingReadBack) {
    GifEncoder encoder(QSize(8, 8));
    encoder.addFrame(filled(8, 8, Qt::red), 3);
    encoder.addFrame(filled(4, 4, Qt::green), 20, GifEncoder::Disposal::Keep, QPoint(2, 2));
    encoder.addFrame(filled(2, 2, Qt::blue), 7, GifEncoder::Disposal::Keep, QPoint(6, 6));
    const Decoded gif = decode(encoder.encode());

    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.delays, (std::vector<int>{30, 200, 70}));
    EXPECT_EQ(gif.loopCount, -1) << "should loop forever";
    EXPECT_EQ(gif.frames[0].pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_EQ(gif.frames[1].pixel(3, 3), QColor(Qt::green).rgb());
    EXPECT_EQ(gif.frames[1].pixel(7, 7), QColor(Qt::red).rgb()) << "a frame covers only its own rectangle";
    EXPECT_EQ(gif.frames[2].pixel(3, 3), QColor(Qt::green).rgb()) << "kept frames stay";
    EXPECT_EQ(gif.frames[2].pixel(7, 7), QColor(Qt::blue).rgb());
}

TEST(GifEncoder, DisposalToBackgroundClearsTheFrameArea) {
    GifEncoder encoder(QSize(8, 8));
    encoder.setLoopCount(3);
    encoder.addFrame(filled(8, 8, Qt::red), 5);
    encoder.addFrame(filled(4, 4, Qt::green), 5, GifEncoder::Disposal::Background, QPoint(2, 2));
    encoder.addFrame(filled(1, 1, Qt::blue), 5, GifEncoder::Disposal::Keep, QPoint(0, 0));
    const Decoded gif = decode(encoder.encode());

    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.loopCount, 3);
    EXPECT_NE(gif.frames[2].pixel(3, 3), QColor(Qt::green).rgb()) << "the green frame was not disposed of";
    EXPECT_EQ(gif.frames[2].pixel(7, 7), QColor(Qt::red).rgb());
}

TEST(GifEncoder, FrameOutsideTheScreenIsRefused) {
    GifEncoder encoder(QSize(8, 8));
    encoder.addFrame(filled(4, 4, Qt::red), 5, GifEncoder::Disposal::Keep, QPoint(6, 0));
    EXPECT_TRUE(encoder.encode().isEmpty());
}

// Every length from one pixel up passes each point where the code width grows (and the end code
// right after it), so an off-by-one in the width changes shows up as a broken picture.
TEST(GifEncoder, EveryLengthDecodesExactly) {
    for (int length = 1; length <= 1200; ++length) {
        const QImage row = noise(length, 1, 200, static_cast<unsigned>(length));
        const QImage back = QImage::fromData(singleFrame(row), "GIF").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), row.size()) << "length " << length;
        ASSERT_EQ(back, row) << "length " << length;
    }
}

TEST(GifEncoder, FullCodeTablesRestartCleanly) {
    // 256 colours in noise fill the 4096-entry table many times over.
    const QImage picture = noise(256, 160, 256, 7);
    const QImage back = QImage::fromData(singleFrame(picture), "GIF").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back, picture);
}

TEST(GifEncoder, ManyColoursAreApproximatedClosely) {
    QImage gradient(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 95, y * 255 / 63, (x + y) * 255 / 158));
    const QImage back = QImage::fromData(singleFrame(gradient), "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), gradient.size());
    int worst = 0;
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x) {
            const QRgb a = gradient.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 24);
}

TEST(SkinPictures, BackgroundsAreOpaque) {
    for (const SkinImageRow& entry : kSkinImages) {
        if (entry.kind != SkinKind::Background)
            continue;
        const QImage image(skinFile(entry.name));
        ASSERT_FALSE(image.isNull()) << entry.name;
        // A see-through pixel would let the dialog's fill colour show through the picture.
        EXPECT_FALSE(image.hasAlphaChannel()) << entry.name;
    }
}

TEST(SkinPictures, IconStripCellsAreOpaqueOnPureRed) {
    const QRgb key = qRgb(255, 0, 0);
    for (const SkinImageRow& entry : kSkinImages) {
        if (entry.kind != SkinKind::Strip)
            continue;
        SCOPED_TRACE(entry.name);
        const QImage image = QImage(skinFile(entry.name));
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(image.hasAlphaChannel()) << "image lists take only pure red as transparent";
        for (int cell = 0; cell * 16 < image.width(); ++cell) {
            const int left = cell * 16;
            for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
                EXPECT_EQ(image.pixel(left + corner.x(), corner.y()), key) << "cell " << cell;
            int drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    drawn += (image.pixel(left + x, y) & 0xFFFFFF) != (key & 0xFFFFFF);
            EXPECT_GT(drawn, 40) << "cell " << cell << " is (nearly) empty";
        }
    }
}

// The main window shows its title (title.png) at (30, 11), 1.gif at (0, 66) and 2.gif at (400, 27)
// over its background at its design size (and grown with it on larger screens): the background is
// flat there and of the pieces' own background colour, so no seam shows, and the pieces lie side
// by side.
TEST(SkinPictures, TitleAndAnimationsBlendIntoTheTitleBandSideBySide) {
    const QImage background = QImage(skinFile("bg.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(background.isNull());
    struct Placement {
        const char* name;
        QRect rect;
    };
    const Placement pieces[] = {{"title.png", QRect(30, 11, 359, 52)},
                                {"1.gif", QRect(0, 66, 400, 30)},
                                {"2.gif", QRect(400, 27, 280, 19)}};
    for (const Placement& place : pieces) {
        SCOPED_TRACE(place.name);
        QImageReader reader(skinFile(place.name));
        const QImage first = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(first.size(), place.rect.size());
        const QRgb band = first.pixel(0, 0);
        for (int y = place.rect.top(); y <= place.rect.bottom(); ++y)
            for (int x = place.rect.left(); x <= place.rect.right(); ++x)
                ASSERT_EQ(background.pixel(x, y), band) << "at " << x << ", " << y;
        for (const Placement& other : pieces) {
            EXPECT_TRUE(&other == &place || !place.rect.intersects(other.rect)) << "overlaps " << other.name;
        }
    }
}

// The keyboard picture control hit-tests and marks the key table's rectangles on the picture, so
// each keycap's dark outline must run exactly along its rectangle's edges (right and bottom
// exclusive), with the plate, not another cap, just outside.
TEST(SkinPictures, KeycapsLieExactlyOnTheirKeyRectangles) {
    const QImage picture = QImage(skinFile("keyboard61.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(qx::kDesignPictureWidth, qx::kDesignPictureHeight));
    auto isOutline = [&](int x, int y) {
        const QRgb p = picture.pixel(x, y);
        return qAlpha(p) == 255 && qRed(p) < 15 && qGreen(p) < 15 && qBlue(p) < 15;
    };
    int keysOnPicture = 0;
    for (const qx::KeyEntry& key : qx::keyTable()) {
        if (key.rect.isEmpty())
            continue;
        ++keysOnPicture;
        SCOPED_TRACE(std::string(key.nameView()) + " (key " + std::to_string(key.index) + ")");
        const auto& r = key.rect;
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        struct Edge {
            QPoint on;
            QPoint outside;
        };
        for (const Edge& edge :
             {Edge{{r.left, cy}, {r.left - 1, cy}}, Edge{{r.right - 1, cy}, {r.right, cy}},
              Edge{{cx, r.top}, {cx, r.top - 1}}, Edge{{cx, r.bottom - 1}, {cx, r.bottom}}}) {
            EXPECT_TRUE(isOutline(edge.on.x(), edge.on.y()))
                << "no outline at " << edge.on.x() << ", " << edge.on.y();
            EXPECT_FALSE(isOutline(edge.outside.x(), edge.outside.y()))
                << "outline outside the rectangle at " << edge.outside.x() << ", " << edge.outside.y();
        }
        EXPECT_GT(qGray(picture.pixel(cx, cy)), 40) << "no keycap face in the middle";
    }
    EXPECT_EQ(keysOnPicture, qx::kKeyCount - 2);
}

// The window prints the legends on the keycaps at its own size: the picture's caps are blank, or
// every legend would show twice on a grown window, once blown up. The middle of each cap's face
// is dark (a legend is light grey, 0xE4E9F0, or light blue).
TEST(SkinPictures, KeycapsCarryNoLegends) {
    const QImage picture = QImage(skinFile("keyboard61.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    for (const qx::KeyEntry& key : qx::keyTable()) {
        if (key.rect.isEmpty())
            continue;
        SCOPED_TRACE(std::string(key.nameView()) + " (key " + std::to_string(key.index) + ")");
        const QRect face =
            QRect(QPoint(key.rect.left, key.rect.top), QPoint(key.rect.right - 1, key.rect.bottom - 1))
                .adjusted(4, 3, -4, -5);
        int brightest = 0;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                brightest = std::max(brightest, qGray(picture.pixel(x, y)));
        EXPECT_LT(brightest, 120);
    }
}

// A double-size copy ("name@2x") is its picture drawn at twice the size: shrunk back to the
// picture's size, it matches it closely (it is drawn again, not blown up, so not exactly).
TEST(SkinPictures, DoubleSizeCopiesShowTheSamePicture) {
    for (const char* name : {"sliderBright", "title"}) {
        SCOPED_TRACE(name);
        const QImage picture =
            QImage(skinFile(std::string(name) + ".png")).convertToFormat(QImage::Format_ARGB32);
        const QImage copy =
            QImage(skinFile(std::string(name) + "@2x.png")).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        ASSERT_EQ(copy.size(), picture.size() * 2);
        const QImage shrunk = copy.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y);
                const QRgb b = shrunk.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        EXPECT_LT(difference / (picture.width() * picture.height() * 4), 12.0);
    }
    for (const char* name : {"1", "2"}) {
        SCOPED_TRACE(name);
        QImageReader picture(skinFile(std::string(name) + ".gif"));
        QImageReader copy(skinFile(std::string(name) + "@2x.gif"));
        EXPECT_EQ(copy.imageCount(), picture.imageCount());
        EXPECT_EQ(copy.size(), picture.size() * 2);
        EXPECT_EQ(copy.nextImageDelay(), picture.nextImageDelay());
    }
}

// The icon theme looks an icon up by the folder named after its size: each PNG must have the size
// of its folder, with the keycap (opaque) in the middle and the corners clear.
TEST(ThemeIcons, EachPngHasTheSizeOfItsFolder) {
    for (const int size : {48, 128, 256}) {
        const QString path = QString::fromLocal8Bit(std::getenv("QX_TEST_SOURCE_DIR")) +
                             QString("/assets/icons/%1x%1/apps/qxkeyboarddriver.png").arg(size);
        SCOPED_TRACE(path.toStdString());
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    }
}

// The scalable icon is a well-formed SVG drawing of the same square, whose label is outlines
// (a path), so it shows without the font it was drawn with.
TEST(ThemeIcons, ScalableIconIsAnSvgDrawingWithTheLabelAsOutlines) {
    QFile file(QString::fromLocal8Bit(std::getenv("QX_TEST_SOURCE_DIR")) +
               "/assets/icons/scalable/apps/qxkeyboarddriver.svg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QStringList elements;
    QString viewBox;
    bool labelHasOutlines = false;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements << svg.name().toString();
        if (svg.name() == QLatin1String("svg"))
            viewBox = svg.attributes().value("viewBox").toString();
        if (svg.name() == QLatin1String("path"))
            labelHasOutlines = svg.attributes().value("d").startsWith(QLatin1String("M"));
        if (svg.name() == QLatin1String("text"))
            ADD_FAILURE() << "the label is text, which needs its font";
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_EQ(elements.first(), "svg");
    const QStringList box = viewBox.split(' ');
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[2], box[3]) << "not square";
    EXPECT_TRUE(labelHasOutlines);
    EXPECT_TRUE(elements.contains("rect"));
}
