// The GIF block walk, the frame split and the animated picture control.
#include "CGifSplitter.h"
#include "CQuillPicture.h"
#include "QuillTestSupport.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quillLib;
using quilltest::GifImage;
using quilltest::makeGif;
using quilltest::pixel;

namespace {

const QList<QRgb> kPalette{qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 255)};

std::span<const std::uint8_t> bytes(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

QByteArray twoFrames(int delay) {
    return makeGif(QSize(8, 8), kPalette,
                   {GifImage{QRect(0, 0, 8, 8), 0, delay, 1}, GifImage{QRect(0, 0, 8, 8), 1, delay, 1}});
}

/// 0: red everywhere; 1: blue square, then restore what was under it; 2: green square, then
/// background; 3: white square.
QByteArray fourDisposals(int delay) {
    return makeGif(QSize(8, 8), kPalette,
                   {GifImage{QRect(0, 0, 8, 8), 0, delay, 1}, GifImage{QRect(0, 0, 4, 4), 1, delay, 3},
                    GifImage{QRect(4, 4, 4, 4), 2, delay, 2}, GifImage{QRect(0, 4, 2, 2), 3, delay, 1}});
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

/// The frames each picture shows from when they start playing together until the last of them
/// has shown `frames`, or fewer when one stops playing (the time-out only catches that).
QList<QList<int>> framesUntilEach(const QList<CQuillPicture*>& pictures, qsizetype frames) {
    QList<QList<int>> shown(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QObject::connect(pictures[i], &CQuillPicture::frameShown, pictures[i],
                         [&shown, i](int index) { shown[i].append(index); });
        pictures[i]->draw();
    }
    const auto allShown = [&] {
        return std::all_of(shown.begin(), shown.end(),
                           [frames](const QList<int>& s) { return s.size() >= frames; });
    };
    static_cast<void>(QTest::qWaitFor(allShown, 30000)); // the callers check what was shown
    for (CQuillPicture* picture : pictures) {
        picture->stop();
        QObject::disconnect(picture, &CQuillPicture::frameShown, picture, nullptr);
    }
    return shown;
}

} // namespace

class TestQuillPicture : public QObject {
    Q_OBJECT
private slots:
    void aFifoInThePicturesPlaceIsNotRead() {
        quilltest::TempSkin skin;
        const std::string file = skin.path("1.gif").toStdString();
        QCOMPARE(mkfifo(file.c_str(), 0600), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file"));
        // A reader that opens the FIFO waits for a writer: this one comes only when the load has
        // not returned after ten seconds, so a regression fails instead of hanging.
        std::promise<void> returned;
        std::atomic<bool> neededAWriter{false};
        std::thread writer([&, ended = returned.get_future()] {
            if (ended.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
                neededAWriter = true;
                ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
            }
        });
        CQuillPicture picture;
        const bool loaded = picture.loadFromFile(skin.path("1.gif"));
        returned.set_value();
        writer.join();
        QVERIFY(!loaded);
        QVERIFY2(!neededAWriter, "the load waited for a writer to open the FIFO");
    }

    void walkFindsFramesDelaysAndDisposal() {
        const QByteArray gif =
            makeGif(QSize(10, 6), kPalette,
                    {GifImage{QRect(0, 0, 10, 6), 0, 3, 1}, GifImage{QRect(2, 1, 4, 3), 1, 20, 2},
                     GifImage{QRect(5, 2, 5, 4), 2, 0, 3}});
        const GifLayout layout = CGifSplitter::walk(bytes(gif));
        QVERIFY(layout.isGif);
        QCOMPARE(layout.width, 10);
        QCOMPARE(layout.height, 6);
        QCOMPARE(layout.globalColourTableSize, std::size_t{12});
        QCOMPARE(layout.frames.size(), std::size_t{3});
        QCOMPARE(layout.frames[1].left, 2);
        QCOMPARE(layout.frames[1].top, 1);
        QCOMPARE(layout.frames[1].width, 4);
        QCOMPARE(layout.frames[1].height, 3);
        QCOMPARE(layout.frames[0].delay, 3);
        QCOMPARE(layout.frames[1].delay, 20);
        QCOMPARE(layout.frames[0].disposal, 1);
        QCOMPARE(layout.frames[1].disposal, 2);
        QCOMPARE(layout.frames[2].disposal, 3);
        QCOMPARE(CGifSplitter::displayMs(3), 100);
        QCOMPARE(CGifSplitter::displayMs(4), 100);
        QCOMPARE(CGifSplitter::displayMs(5), 50);
        QCOMPARE(CGifSplitter::displayMs(20), 200);
    }

    void frameFileIsAStandAloneGif() {
        const QByteArray gif =
            makeGif(QSize(10, 6), kPalette,
                    {GifImage{QRect(0, 0, 10, 6), 0, 3, 1}, GifImage{QRect(2, 1, 4, 3), 2, 20, 2}});
        const GifLayout layout = CGifSplitter::walk(bytes(gif));
        const std::vector<std::uint8_t> file = CGifSplitter::frameFile(bytes(gif), layout, layout.frames[1]);
        QCOMPARE(file.back(), std::uint8_t{0x3B});
        const QByteArray single(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
        const GifLayout again = CGifSplitter::walk(bytes(single));
        QCOMPARE(again.frames.size(), std::size_t{1});
        QCOMPARE(again.frames[0].delay, 20);
        QImage decoded;
        QVERIFY(decoded.loadFromData(single, "GIF"));
        QCOMPARE(decoded.pixelColor(3, 2).rgb(), kPalette[2]);
    }

    void truncatedAndForeignDataAreSafe() {
        const QByteArray gif = twoFrames(3);
        const std::size_t full = CGifSplitter::walk(bytes(gif)).frames.size();
        for (qsizetype cut = 0; cut < gif.size(); ++cut) {
            const GifLayout layout = CGifSplitter::walk(bytes(gif.left(cut)));
            QVERIFY(layout.frames.size() <= full);
            for (const GifFrameBlock& frame : layout.frames) {
                QVERIFY(frame.imageOffset + frame.imageLength <= std::size_t(cut));
            }
        }
        // The last image without its final sub-block terminator is incomplete and dropped.
        QCOMPARE(CGifSplitter::walk(bytes(gif.left(gif.size() - 2))).frames.size(), full - 1);
        QVERIFY(!CGifSplitter::walk(bytes(QByteArray("GIF90a and then some bytes"))).isGif);
        QVERIFY(!CGifSplitter::walk(bytes(QByteArray("GIF89a"))).isGif);
        QByteArray hugeTable = gif.left(13);
        hugeTable[10] = char(0x87); // a 768-byte colour table that is not there
        QVERIFY(CGifSplitter::walk(bytes(hugeTable)).frames.empty());
    }

    void pictureSplitsAnimation_data() {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("delay 3") << 3 << 100;
        QTest::newRow("delay 20") << 20 << 200;
    }
    void pictureSplitsAnimation() {
        QFETCH(int, delay);
        QFETCH(int, shownMs);
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(twoFrames(delay)));
        QVERIFY(picture.isGif());
        QCOMPARE(picture.frames().size(), std::size_t{2});
        QCOMPARE(picture.size(), QSize(8, 8));
        for (const GifFrame& frame : picture.frames()) {
            QCOMPARE(CGifSplitter::displayMs(frame.delay), shownMs);
        }
        // The frames take turns; how close their times come to the delays is measured by `make bench`.
        const QList<int> shown = framesUntilEach({&picture}, 5).front();
        QCOMPARE(shown.mid(0, 5), (QList<int>{0, 1, 0, 1, 0}));
        QVERIFY(!picture.isPlaying());
    }

    void picturesPlayingTogetherKeepTheirOwnDelays() {
        CQuillPicture fast;
        CQuillPicture slow;
        QVERIFY(fast.loadFromMemory(twoFrames(6)));
        QVERIFY(slow.loadFromMemory(twoFrames(20)));
        // Until the slow one (200 ms) has shown four frames the fast one (60 ms) shows more: a
        // shared clock that played both at one pace would show them alike.
        const QList<QList<int>> shown = framesUntilEach({&fast, &slow}, 4);
        QVERIFY2(shown[0].size() > shown[1].size() + 2,
                 qPrintable(QStringLiteral("%1 fast, %2 slow").arg(shown[0].size()).arg(shown[1].size())));
    }

    void disposalMethodsAreHonoured() {
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(fourDisposals(20)));
        QCOMPARE(picture.frames().size(), std::size_t{4});
        QMap<int, QImage> shots;
        connect(&picture, &CQuillPicture::frameShown, this, [&](int index) {
            if (!shots.contains(index)) {
                shots.insert(index, picture.snapshot());
            }
        });
        picture.draw();
        QTRY_VERIFY_WITH_TIMEOUT(shots.size() == 4, 3000);
        picture.stop();
        const QColor background = picture.backgroundColour();
        QCOMPARE(pixel(shots[1], 1, 1), QColor(0, 0, 255));
        QCOMPARE(pixel(shots[2], 1, 1), QColor(255, 0, 0)); // restored
        QCOMPARE(pixel(shots[2], 5, 5), QColor(0, 255, 0));
        QCOMPARE(pixel(shots[3], 5, 5), background); // cleared to the background
        QCOMPARE(pixel(shots[3], 0, 4), QColor(255, 255, 255));
        QCOMPARE(pixel(shots[3], 7, 0), QColor(255, 0, 0));
    }

    void roundsRepeatExactlyAcrossStopAndResume() {
        // The frames of later rounds, also after stopping on a frame that clears its area and
        // playing on from there, are those of the first round.
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(fourDisposals(5)));
        QList<QPair<int, QImage>> shots;
        connect(&picture, &CQuillPicture::frameShown, this, [&](int index) {
            shots.append({index, picture.snapshot()});
            if (shots.size() == 7) { // frame 2 of the second round
                picture.stop();
            }
        });
        picture.draw();
        QTRY_COMPARE_WITH_TIMEOUT(shots.size(), 7, 3000);
        QVERIFY(!picture.isPlaying());
        picture.draw(); // frame 2 again, over its own disposal
        QTRY_VERIFY_WITH_TIMEOUT(shots.size() >= 16, 3000);
        picture.stop();
        for (const auto& [index, shot] : shots) {
            QCOMPARE(index, shots[index].first);
            QCOMPARE(shot, shots[index].second);
        }
    }

    void transparentPixelsKeepWhatIsUnder() {
        const QByteArray gif =
            makeGif(QSize(4, 4), kPalette,
                    {GifImage{QRect(0, 0, 4, 4), 0, 20, 1}, GifImage{QRect(0, 0, 4, 4), 1, 20, 1, 1}});
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(gif));
        QImage second;
        connect(&picture, &CQuillPicture::frameShown, this, [&](int index) {
            if (index == 1 && second.isNull()) {
                second = picture.snapshot();
            }
        });
        picture.draw();
        QTRY_VERIFY_WITH_TIMEOUT(!second.isNull(), 3000);
        picture.stop();
        QCOMPARE(pixel(second, 2, 2), QColor(255, 0, 0));
    }

    void stillPictures_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage fine = red;
        fine.setDotsPerMeterX(qRound(192 / 0.0254));
        fine.setDotsPerMeterY(qRound(192 / 0.0254));
        QTest::newRow("png") << encoded(red, "PNG") << QSize(40, 20) << QColor(255, 0, 0);
        QTest::newRow("jpeg") << encoded(red, "JPEG") << QSize(40, 20) << QColor(254, 0, 0);
        QTest::newRow("png at 192 dpi is half size")
            << encoded(fine, "PNG") << QSize(20, 10) << QColor(255, 0, 0);
        QTest::newRow("single-frame gif")
            << makeGif(QSize(6, 6), kPalette, {GifImage{QRect(0, 0, 6, 6), 2, 5, 0}}) << QSize(6, 6)
            << QColor(0, 255, 0);
    }
    void stillPictures() {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(data));
        QVERIFY(picture.frames().empty());
        QCOMPARE(picture.size(), size);
        QCOMPARE(pixel(picture.snapshot(), 1, 1), toQColor(SystemColour::menu)); // not drawn yet
        picture.draw();
        QVERIFY(!picture.isPlaying());
        const QColor shown = pixel(picture.snapshot(), size.width() / 2, size.height() / 2);
        QVERIFY2(qAbs(shown.red() - colour.red()) <= 2 && qAbs(shown.green() - colour.green()) <= 2 &&
                     qAbs(shown.blue() - colour.blue()) <= 2,
                 qPrintable(shown.name()));
    }

    void unreadableDataFails() {
        CQuillPicture picture;
        QVERIFY(!picture.loadFromMemory(QByteArray("not a picture at all")));
        QVERIFY(!picture.isInitialised());
        QVERIFY(!picture.loadFromFile(QStringLiteral("/nonexistent/1.gif")));
        // Two images that the decoder refuses (no pixels, empty screen): the load fails.
        QByteArray broken = twoFrames(3);
        const GifLayout layout = CGifSplitter::walk(bytes(broken));
        broken.replace(6, 4, QByteArray(4, '\0'));
        for (const GifFrameBlock& frame : layout.frames) {
            broken.replace(qsizetype(frame.imageOffset + 5), 4, QByteArray(4, '\0'));
        }
        QVERIFY(!picture.loadFromMemory(broken));
        picture.draw(); // harmless when not initialised
    }

    void framesThatDoNotDecodeAreSkipped() {
        // Three images; the middle one has an LZW code size the decoder refuses.
        QByteArray gif = makeGif(QSize(8, 8), kPalette,
                                 {GifImage{QRect(0, 0, 8, 8), 0, 3, 1}, GifImage{QRect(0, 0, 8, 8), 1, 3, 1},
                                  GifImage{QRect(0, 0, 8, 8), 2, 3, 1}});
        const GifLayout layout = CGifSplitter::walk(bytes(gif));
        QCOMPARE(layout.frames.size(), std::size_t{3});
        gif[qsizetype(layout.frames[1].imageOffset + 10)] = char(13);
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(gif));
        QCOMPARE(picture.frames().size(), std::size_t{2});

        // Only one image left: it is shown as a still picture.
        QByteArray lone = twoFrames(3);
        const GifLayout loneLayout = CGifSplitter::walk(bytes(lone));
        lone[qsizetype(loneLayout.frames[1].imageOffset + 10)] = char(13);
        QVERIFY(picture.loadFromMemory(lone));
        QVERIFY(picture.frames().empty());
        picture.draw();
        QVERIFY(!picture.isPlaying());
        QCOMPARE(pixel(picture.snapshot(), 4, 4), QColor(255, 0, 0));
    }

    void blackBackground() {
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(twoFrames(3)));
        QCOMPARE(picture.backgroundColour(), toQColor(SystemColour::buttonFace));
        picture.setBlackBackground();
        QCOMPARE(pixel(picture.snapshot(), 4, 4), QColor(0, 0, 0));
        picture.unload();
        QCOMPARE(picture.backgroundColour(), QColor(Qt::white));
        QVERIFY(!picture.isInitialised());
    }

    void stopEndsALongFrameAtOnce() {
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(twoFrames(65535)));
        QSignalSpy shown(&picture, &CQuillPicture::frameShown);
        picture.draw();
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(picture.isPlaying());
        picture.stop(); // how soon it returns is measured by `make bench`
        QVERIFY(!picture.isPlaying());
    }

    void stoppedPictureShowsNoMoreFramesAndCanPlayAgain() {
        CQuillPicture picture;
        QVERIFY(picture.loadFromMemory(twoFrames(3)));
        QSignalSpy shown(&picture, &CQuillPicture::frameShown);
        picture.draw();
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 2000);
        picture.stop();
        QVERIFY(!picture.isPlaying());
        const QImage onShow = picture.snapshot();
        const qsizetype reported = shown.size();
        // A witness of the same delay, started now, shows its third frame two delays later, after
        // the stopped picture's next frame would have been due.
        CQuillPicture witness;
        QVERIFY(witness.loadFromMemory(twoFrames(3)));
        QVERIFY(framesUntilEach({&witness}, 3).front().size() >= 3);
        QCOMPARE(shown.size(), reported);
        QCOMPARE(picture.snapshot(), onShow); // the last frame stays

        // Playing again goes on from the frame that was on show.
        const int last = shown.last().at(0).toInt();
        picture.draw();
        QVERIFY(picture.isPlaying());
        QCOMPARE(shown.size(), reported + 1);
        QCOMPARE(shown.last().at(0).toInt(), last);
        QVERIFY(shown.wait(1000));
        QCOMPARE(shown.last().at(0).toInt(), (last + 1) % 2);
        picture.draw(); // already playing: no second animation
        QCOMPARE(shown.size(), reported + 2);
    }

    void destroyingAPlayingPictureStopsIt() {
        // Two pictures share the clock; one goes while both play, and the other plays on. A clock
        // that kept the dead one would call into freed memory at its next frame.
        CQuillPicture survivor;
        QVERIFY(survivor.loadFromMemory(twoFrames(3)));
        auto picture = std::make_unique<CQuillPicture>();
        QVERIFY(picture->loadFromMemory(twoFrames(3)));
        QSignalSpy goneShown(picture.get(), &CQuillPicture::frameShown);
        picture->draw();
        survivor.draw();
        QTRY_VERIFY_WITH_TIMEOUT(goneShown.size() >= 2, 10000);
        picture.reset();
        QVERIFY(framesUntilEach({&survivor}, 3).front().size() >= 3);
        QVERIFY(!survivor.isPlaying());
    }
};

QTEST_MAIN(TestQuillPicture)
#include "QuillPictureTest.moc"
