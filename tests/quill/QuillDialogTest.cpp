// The skinned dialog base, the skin image holder and the shared helpers.
#include "CDialogBG.h"
#include "CQuillText.h"
#include "CSkinImage.h"
#include "Cmemdc.h"
#include "DialogHelpers.h"
#include "FontMap.h"
#include "ImageMemory.h"
#include "PictureCache.h"
#include "Preloader.h"
#include "QuillTestSupport.h"
#include "SkinImageCache.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace quillLib;
using quilltest::pixel;

namespace {

QImage twoColours(QColor left, QColor right, QSize size = QSize(2, 1)) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    return image;
}

/// A picture of pseudo-random pixels (opaque for RGB32), large enough for the picture cache.
QImage noise(QSize size, QImage::Format format, std::uint32_t seed = 12345) {
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, format == QImage::Format_RGB32 ? 0xff000000u | (seed >> 8) : seed);
        }
    }
    return image;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Returns once the preloader's worker has finished everything queued before: a test that
/// leaves drawings under way must not have them hold pictures while the next one counts them.
void waitForTheWorker() {
    Preloader::waitForWorker();
}

/// What is written to the process's standard error, at its descriptor, while one of these lives:
/// image decoders print their own errors there, past Qt's message handler.
class StandardErrorCapture {
public:
    StandardErrorCapture() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        restore();
        std::fclose(m_file);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    /// Everything written so far; the descriptor is the process's own again after this.
    QByteArray text() {
        restore();
        QByteArray written;
        std::rewind(m_file);
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, m_file)) > 0;) {
            written.append(chunk, static_cast<qsizetype>(got));
        }
        return written;
    }

private:
    void restore() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }
    std::FILE* m_file;
    int m_saved;
};

/// A 32-bit number as a kept picture's header holds it (the machine's byte order).
QByteArray word(std::uint32_t value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Points the picture cache at a folder of its own for one test, and back at nothing after it.
struct CacheFolder {
    CacheFolder() { PictureCache::setFolder(dir.path() + QStringLiteral("/pixels")); }
    ~CacheFolder() {
        PictureCache::setFolder({});
        PictureCache::setLimit(PictureCache::kDefaultLimit);
    }
    QTemporaryDir dir;
};

/// GDI's constant-alpha blend of one channel.
int blend(int source, int destination, int alpha) {
    return (source * alpha + destination * (255 - alpha)) / 255;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// A dialog of `size` whose background is a two-coloured picture, left and right half.
std::unique_ptr<CDialogBG> twoColourDialog(quilltest::TempSkin& skin, QColor left, QColor right, QSize size,
                                           int opacity = 100) {
    skin.write("bg.png", twoColours(left, right, QSize(20, 10)));
    auto dialog = std::make_unique<CDialogBG>();
    dialog->resize(size);
    dialog->setBackground("\\skin\\bg.png", opacity);
    return dialog;
}

class CountingDialog : public CDialogBG {
public:
    int captured = 0;

protected:
    bool captureKey(QKeyEvent* event) override {
        if (event->key() == Qt::Key_A) {
            ++captured;
            return true;
        }
        return false;
    }
};

} // namespace

class TestQuillDialog : public QObject {
    Q_OBJECT
private slots:
    void skinImageReadsOnlyRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "a FIFO";
        QTest::newRow("folder") << "a folder";
        QTest::newRow("device") << "a character device";
    }
    void skinImageReadsOnlyRegularFiles() {
        // A FIFO in a skin picture's place would block the window's start-up for good.
        QFETCH(QString, kind);
        quilltest::TempSkin skin;
        const std::string file = skin.path("bg.png").toStdString();
        if (kind == "a FIFO") {
            QCOMPARE(mkfifo(file.c_str(), 0600), 0);
        } else if (kind == "a folder") {
            QVERIFY(std::filesystem::create_directory(file));
        } else {
            std::filesystem::create_symlink("/dev/zero", file);
        }
        QTest::ignoreMessage(QtWarningMsg, qPrintable("skin image: " + QString::fromStdString(file) + " is " +
                                                      kind + ", not a regular file; it is not read"));
        std::future<bool> loaded =
            std::async(std::launch::async, [] { return CSkinImage().loadSkin("bg.png"); });
        const bool finished = loaded.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!finished) {
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        QVERIFY(finished);
        QVERIFY(!loaded.get());
    }

    void averageColourIsIntegerMean() {
        CSkinImage image;
        image.setImage(twoColours(Qt::red, Qt::blue));
        QCOMPARE(image.averageColour(), rgb(127, 0, 127));
    }

    void blendAlphaTruncates_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("alpha");
        QTest::newRow("100 %") << 100 << 254;
        QTest::newRow("50 %") << 50 << 127;
        QTest::newRow("1 %") << 1 << 2;
        QTest::newRow("0 %") << 0 << 0;
        QTest::newRow("above 100 is 100") << 180 << 254;
        QTest::newRow("below 0 is 0") << -3 << 0;
    }
    void blendAlphaTruncates() {
        QFETCH(int, percent);
        QFETCH(int, alpha);
        QCOMPARE(CSkinImage::blendAlpha(percent), alpha);
    }

    void opacityBlendsOverTarget_data() {
        QTest::addColumn<int>("percent");
        QTest::newRow("100") << 100;
        QTest::newRow("50") << 50;
        QTest::newRow("0") << 0;
    }
    void opacityBlendsOverTarget() {
        QFETCH(int, percent);
        CSkinImage white;
        white.setImage(twoColours(Qt::white, Qt::white, QSize(4, 4)));
        QImage target(8, 8, QImage::Format_RGB32);
        target.fill(Qt::black);
        {
            QPainter painter(&target);
            white.drawWithOpacity(painter, QRect(2, 2, 4, 4), percent);
        }
        const int expected = blend(255, 0, CSkinImage::blendAlpha(percent));
        QVERIFY2(qAbs(pixel(target, 3, 3).red() - expected) <= 1,
                 qPrintable(QString::number(pixel(target, 3, 3).red())));
        QCOMPARE(pixel(target, 0, 0).red(), 0); // outside the destination
        if (percent == 100) {
            QCOMPARE(pixel(target, 3, 3).red(), 254); // never fully opaque
        }
    }

    void transparentPartsBlendAsBlack() {
        CSkinImage clear;
        clear.setImage(twoColours(Qt::transparent, Qt::transparent, QSize(4, 4)));
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        clear.drawWithOpacity(painter, target.rect(), 100);
        painter.end();
        QVERIFY2(pixel(target, 1, 1).red() <= 1, qPrintable(pixel(target, 1, 1).name()));
    }

    void dialogPaintsAverageColourUnderBlendedPicture() {
        quilltest::TempSkin skin;
        const auto owner = twoColourDialog(skin, Qt::white, Qt::black, QSize(200, 100), 50);
        CDialogBG& dialog = *owner;
        QVERIFY(dialog.background().hasPixels());
        QCOMPARE(dialog.averageColour(), rgb(127, 127, 127));
        const QImage shot = quilltest::grabImage(dialog);
        const int alpha = CSkinImage::blendAlpha(50);
        QVERIFY(qAbs(pixel(shot, 40, 50).red() - blend(255, 127, alpha)) <= 1);
        QVERIFY(qAbs(pixel(shot, 160, 50).red() - blend(0, 127, alpha)) <= 1);
        QVERIFY(dialog.isCacheValid());
        QCOMPARE(dialog.backgroundCache().size(), QSize(200, 100));
    }

    // An opaque picture is composed in one pass of its own: each byte c of a pixel becomes
    // c x a / 255 (truncated) plus the average colour's byte times (255 - a) / 255 (rounded), a
    // being the opacity's alpha. The fixture's left half is (255, 0, 51), its right half
    // (0, 204, 102), their mean (127, 102, 76); stretched or shrunk, the outer columns keep their
    // colour.
    void opaquePictureComposesOverItsAverage_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("dialogSize");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        const QSize own(4, 4);
        QTest::newRow("0%, the average alone") << 0 << own << QColor(127, 102, 76) << QColor(127, 102, 76);
        QTest::newRow("1%, alpha 2") << 1 << own << QColor(128, 101, 75) << QColor(126, 102, 75);
        QTest::newRow("37%, alpha 94") << 37 << own << QColor(174, 64, 66) << QColor(80, 139, 85);
        QTest::newRow("50%, alpha 127") << 50 << own << QColor(191, 51, 63) << QColor(64, 152, 88);
        QTest::newRow("99%, alpha 252") << 99 << own << QColor(253, 1, 51) << QColor(1, 202, 101);
        QTest::newRow("100%, alpha 254") << 100 << own << QColor(254, 0, 50) << QColor(0, 203, 101);
        QTest::newRow("stretched, 37%") << 37 << QSize(12, 8) << QColor(174, 64, 66) << QColor(80, 139, 85);
        QTest::newRow("stretched, 100%") << 100 << QSize(12, 8) << QColor(254, 0, 50) << QColor(0, 203, 101);
        QTest::newRow("shrunk, 50%") << 50 << QSize(2, 2) << QColor(191, 51, 63) << QColor(64, 152, 88);
    }

    void opaquePictureComposesOverItsAverage() {
        QFETCH(int, percent);
        QFETCH(QSize, dialogSize);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        QImage halves(4, 4, QImage::Format_RGB32);
        halves.fill(QColor(0, 204, 102));
        QPainter(&halves).fillRect(0, 0, 2, 4, QColor(255, 0, 51));
        quilltest::TempSkin skin;
        skin.write("bg.png", halves);
        CDialogBG dialog;
        dialog.resize(dialogSize);
        QVERIFY(dialog.setBackground("bg.png", percent));
        QCOMPARE(dialog.averageColour(), rgb(127, 102, 76));
        const QImage composed = dialog.backgroundCache();
        QCOMPARE(composed.size(), dialogSize);
        for (int y = 0; y < dialogSize.height(); ++y) {
            QCOMPARE(pixel(composed, 0, y), left);
            QCOMPARE(pixel(composed, dialogSize.width() - 1, y), right);
        }
    }

    void missingPictureIsSetWithoutPixels() {
        quilltest::TempSkin skin;
        CDialogBG dialog;
        dialog.resize(50, 40);
        QVERIFY(!dialog.setBackground("nothing_here.png"));
        QVERIFY(dialog.background().isSet());
        QVERIFY(!dialog.background().hasPixels());
        QVERIFY(dialog.background().rect().isEmpty());
        QCOMPARE(dialog.averageColour(), ColorRef{0});
        QCOMPARE(pixel(quilltest::grabImage(dialog), 10, 10), QColor(0, 0, 0));
        CSkinImage never;
        QVERIFY(!never.isSet());
    }

    void skinFilesAreDecodedOncePerProcess() {
        quilltest::TempSkin skin;
        skin.solid("face.png", Qt::red, QSize(6, 4));
        CSkinImage first;
        CSkinImage second;
        QVERIFY(first.loadSkin("face.png"));
        QVERIFY(second.loadSkin("skin/face.png"));
        QCOMPARE(second.image().constBits(), first.image().constBits()); // one copy of the pixels
        // A file written again is read again; the slots that hold the old picture keep it.
        skin.solid("face.png", Qt::blue, QSize(7, 4));
        CSkinImage third;
        QVERIFY(third.loadSkin("face.png"));
        QCOMPARE(third.rect(), QRect(0, 0, 7, 4));
        QCOMPARE(pixel(third.image(), 0, 0), QColor(Qt::blue));
        QCOMPARE(pixel(first.image(), 0, 0), QColor(Qt::red));
    }

    void preloadedPictureIsTheFile() {
        quilltest::TempSkin skin;
        skin.solid("early.png", Qt::yellow, QSize(9, 5));
        SkinImageCache::preload(skin.path("early.png"));
        SkinImageCache::preload(skin.path("early.png")); // already on its way: nothing more
        SkinImageCache::preload(skin.path("absent.png"));
        CSkinImage early;
        QVERIFY(early.loadSkin("early.png"));
        QCOMPARE(early.rect(), QRect(0, 0, 9, 5));
        QCOMPARE(pixel(early.image(), 8, 4), QColor(Qt::yellow));
        CSkinImage absent;
        QVERIFY(!absent.loadSkin("absent.png"));
        // Written after it was preloaded: the file is read again.
        skin.solid("absent.png", Qt::cyan, QSize(3, 3));
        QVERIFY(absent.loadSkin("absent.png"));
        QCOMPARE(pixel(absent.image(), 1, 1), QColor(Qt::cyan));
    }

    // A picture whose file is missing or empty is no picture, and no decoder is started on it: one
    // handed no bytes under a .png name reports a read error of its own on standard error.
    void missingAndEmptyPicturesAreNotDecoded_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addRow("missing") << false;
        QTest::addRow("empty") << true;
    }

    void missingAndEmptyPicturesAreNotDecoded() {
        QFETCH(bool, fileExists);
        quilltest::TempSkin skin;
        const QString path = skin.path(QStringLiteral("icon.png"));
        if (fileExists) {
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        StandardErrorCapture errors;
        SkinImageCache::preload(path);
        waitForTheWorker();
        const QSize size = SkinImageCache::size(path, Decoding::Ahead);
        const QImage image = SkinImageCache::image(path);
        const QPixmap pixmap = SkinImageCache::pixmap(path);
        const QByteArray written = errors.text();
        QVERIFY(size.isEmpty());
        QVERIFY(image.isNull());
        QVERIFY(pixmap.isNull());
        QVERIFY2(!written.contains("libpng"), written.constData());
    }

    // A large picture decoded once is kept as raw pixels in the user's cache and read back from
    // there, exactly, on a later start.
    void largePicturesAreKeptInTheCache_data() {
        QTest::addColumn<int>("format");
        QTest::addRow("opaque") << static_cast<int>(QImage::Format_RGB32);
        QTest::addRow("with alpha") << static_cast<int>(QImage::Format_ARGB32);
    }

    void largePicturesAreKeptInTheCache() {
        QFETCH(int, format);
        const CacheFolder cache;
        quilltest::TempSkin skin;
        const QImage original = noise(QSize(300, 300), static_cast<QImage::Format>(format));
        const QString path = skin.path(skin.write("large.png", original));
        const QImage decoded = SkinImageCache::image(path);
        QCOMPARE(decoded.format(), original.format());
        QCOMPARE(decoded, original);
        const QByteArray source = fileBytes(path);
        const QString kept = PictureCache::fileFor(source, decoded.size(), decoded.format());
        // A 32-byte header, then the 300 × 300 pixels of four bytes each.
        QCOMPARE(QFileInfo(kept).size(), 32 + 300 * 300 * 4);
        QImage found = PictureCache::find(source, decoded.size(), decoded.format());
        QCOMPARE(found, original);
        // The picture found is the program's own: drawing on it leaves the kept pixels as they were.
        found.fill(Qt::magenta);
        QCOMPARE(PictureCache::find(source, decoded.size(), decoded.format()), original);
        // Small pictures are decoded every time: nothing is kept of them.
        skin.solid("small.png", Qt::red, QSize(16, 16));
        const QImage small = SkinImageCache::image(skin.path("small.png"));
        QVERIFY(!small.isNull());
        QVERIFY(!QFileInfo::exists(
            PictureCache::fileFor(fileBytes(skin.path("small.png")), small.size(), small.format())));
    }

    // The cache is read before the file is decoded: pixels kept for the file's bytes are what
    // the program shows.
    void keptPixelsStandInForDecoding() {
        const CacheFolder cache;
        quilltest::TempSkin skin;
        const QString path = skin.path(skin.write("kept.png", noise(QSize(300, 300), QImage::Format_RGB32)));
        QImage green(300, 300, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(PictureCache::keep(fileBytes(path), green));
        QCOMPARE(SkinImageCache::image(path), green);
    }

    // A kept file is checked before it is used: one cut short or grown, damaged in place, half
    // written, from another version or of another picture is removed, named once in the log and
    // decoded anew, and the picture decoded is kept in its place. A missing file, a folder in its
    // place and other bytes looked for are not problems of a kept file: nothing is logged.
    void keptPixelsAreTakenOnlyWhenTheyPassTheirChecks_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("logged");
        QTest::addRow("whole") << "" << false;
        QTest::addRow("cut short") << "cut" << true;
        QTest::addRow("one byte more") << "grow" << true;
        QTest::addRow("a pixel changed") << "pixel" << true;
        QTest::addRow("the header's mark changed") << "mark" << true;
        QTest::addRow("another version") << "version" << true;
        QTest::addRow("another picture's size") << "size" << true;
        QTest::addRow("the pixels alone, without a header") << "bare" << true;
        QTest::addRow("a folder in its place") << "folder" << false;
        QTest::addRow("other bytes looked for") << "other" << false;
    }

    void keptPixelsAreTakenOnlyWhenTheyPassTheirChecks() {
        QFETCH(QString, damage);
        QFETCH(bool, logged);
        const CacheFolder cache;
        QStringList log;
        PictureCache::setProblemLog([&log](const QString& line) { log << line; });
        const auto noLog = qScopeGuard([] { PictureCache::setProblemLog({}); });
        quilltest::TempSkin skin;
        const QImage picture = noise(QSize(256, 256), QImage::Format_RGB32);
        const QString path = skin.path(skin.write("kept.png", picture));
        const QByteArray source = fileBytes(path);
        QVERIFY(PictureCache::keep(source, picture));
        const QString kept = PictureCache::fileFor(source, picture.size(), picture.format());
        QFile file(kept);
        const auto overwrite = [&file](qint64 at, const QByteArray& bytes) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(at));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
        };
        QByteArray looked = source;
        if (damage == "cut") {
            QVERIFY(file.resize(file.size() - 4));
        } else if (damage == "grow") {
            QVERIFY(file.resize(file.size() + 1));
        } else if (damage == "pixel") {
            overwrite(32 + 1000, QByteArray(1, char(fileBytes(kept).at(32 + 1000) ^ 0x40)));
        } else if (damage == "mark") {
            overwrite(0, "XX");
        } else if (damage == "version") {
            overwrite(8, word(7));
        } else if (damage == "size") {
            // 128 × 512 has the length of 256 × 256: only the header tells them apart.
            overwrite(12, word(128) + word(512));
        } else if (damage == "bare") {
            // A file written before kept files had a header: the pixel lines alone.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
            file.close();
        } else if (damage == "folder") {
            QVERIFY(file.remove());
            QVERIFY(QDir().mkpath(kept));
        } else if (damage == "other") {
            looked = QByteArray("other bytes");
        }
        const QImage found = PictureCache::find(looked, picture.size(), picture.format());
        QCOMPARE(found.isNull(), !damage.isEmpty());
        if (damage.isEmpty()) {
            QCOMPARE(found, picture);
        }
        QCOMPARE(log.size(), logged ? 1 : 0);
        if (logged) {
            QVERIFY2(log.front().contains(kept), qPrintable(log.front()));
            QVERIFY(!QFileInfo::exists(kept));
            // Decoded anew and kept again: the next start finds it whole and logs nothing more.
            QCOMPARE(SkinImageCache::image(path), picture);
            QCOMPARE(PictureCache::find(source, picture.size(), picture.format()), picture);
            QCOMPARE(log.size(), 1);
        }
    }

    // The picture found is the program's own memory: another program cutting the kept file short
    // or removing it while the picture is shown leaves the picture as it was.
    void aPictureFoundOutlivesItsFile() {
        const CacheFolder cache;
        const QImage picture = noise(QSize(256, 256), QImage::Format_ARGB32_Premultiplied);
        const QByteArray source("the picture file's bytes");
        QVERIFY(PictureCache::keep(source, picture));
        const QString kept = PictureCache::fileFor(source, picture.size(), picture.format());
        const QImage found = PictureCache::find(source, picture.size(), picture.format());
        QVERIFY(QFile(kept).resize(0));
        QCOMPARE(found, picture);
        QVERIFY(QFile::remove(kept));
        QCOMPARE(found, picture);
    }

    // Without a folder nothing is kept or found.
    void noFolderKeepsNothing() {
        const CacheFolder cache;
        PictureCache::setFolder({});
        const QImage picture = noise(QSize(256, 256), QImage::Format_RGB32);
        QVERIFY(!PictureCache::keep("bytes", picture));
        QVERIFY(PictureCache::find("bytes", picture.size(), picture.format()).isNull());
    }

    // The folder keeps to its limit: keeping a picture drops the least recently used ones (a
    // picture found counts as used), never the one just kept, and nothing but the cache's files.
    void cacheDropsTheLeastRecentlyUsedBeyondItsLimit() {
        const CacheFolder cache;
        const QImage picture = noise(QSize(256, 256), QImage::Format_ARGB32_Premultiplied);
        // Room for three kept files: a 32-byte header and the pixels each.
        PictureCache::setLimit(3 * (32 + 256 * 256 * 4));
        const QByteArray sources[] = {"a", "b", "c", "d"};
        const auto fileOf = [&](const QByteArray& source) {
            return PictureCache::fileFor(source, picture.size(), picture.format());
        };
        const auto age = [&](const QByteArray& source, int seconds) {
            QFile file(fileOf(source));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                     QFileDevice::FileModificationTime));
        };
        for (const QByteArray& source : {sources[0], sources[1], sources[2]}) {
            QVERIFY(PictureCache::keep(source, picture));
        }
        // "a" is the oldest, then "b", then "c"; "a" is used again.
        age(sources[0], 300);
        age(sources[1], 200);
        age(sources[2], 100);
        QVERIFY(!PictureCache::find(sources[0], picture.size(), picture.format()).isNull());
        QFile other(PictureCache::folder() + QStringLiteral("/notes.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(2 * picture.sizeInBytes(), 'x'));
        other.close();

        QVERIFY(PictureCache::keep(sources[3], picture));
        QVERIFY(QFileInfo::exists(fileOf(sources[0])));
        QVERIFY(!QFileInfo::exists(fileOf(sources[1])));
        QVERIFY(QFileInfo::exists(fileOf(sources[2])));
        QVERIFY(QFileInfo::exists(fileOf(sources[3])));
        QVERIFY(other.exists());

        // A limit smaller than one picture keeps only the newest.
        PictureCache::setLimit(1);
        QVERIFY(PictureCache::keep(sources[1], picture));
        QCOMPARE(QDir(PictureCache::folder()).entryList({QStringLiteral("*.pixels")}, QDir::Files),
                 QStringList{QFileInfo(fileOf(sources[1])).fileName()});
    }

    // A background is drawn on the worker at the size the dialog has when it is set, or again at
    // the screen's size when the dialog is sized for it before its first paint, or at once at the
    // size named when it is set; the drawing is kept, and the next start reads it back instead of
    // decoding and drawing the picture.
    void backgroundDrawingIsKeptForTheNextStart_data() {
        QTest::addColumn<QSize>("dialogSize");
        QTest::addColumn<bool>("namedWhenSet");
        QTest::addRow("at the picture's size") << QSize(300, 300) << false;
        QTest::addRow("stretched for the screen") << QSize(320, 300) << false;
        QTest::addRow("stretched, size named when set") << QSize(320, 300) << true;
    }

    void backgroundDrawingIsKeptForTheNextStart() {
        QFETCH(QSize, dialogSize);
        QFETCH(bool, namedWhenSet);
        const CacheFolder cache;
        quilltest::TempSkin skin;
        const QImage picture = noise(QSize(300, 300), QImage::Format_RGB32);
        skin.write("bg.png", picture);
        const auto open = [&] {
            auto dialog = std::make_unique<CDialogBG>();
            dialog->resize(300, 300);
            dialog->setBackground("bg.png", 50, namedWhenSet ? dialogSize : QSize());
            if (dialogSize != dialog->size()) {
                dialog->growTo(dialogSize);
            }
            return dialog;
        };
        const auto first = open();
        QImage expected(dialogSize, QImage::Format_RGB32);
        expected.fill(toQColor(CSkinImage::averageOf(picture)));
        QPainter painter(&expected);
        CSkinImage reference;
        reference.setImage(picture);
        reference.drawWithOpacity(painter, expected.rect(), 50);
        painter.end();
        QCOMPARE(first->backgroundCache(), expected);
        waitForTheWorker();

        // The drawing is all that is kept at its size: the picture was decoded for it only.
        const QStringList kept =
            QDir(PictureCache::folder())
                .entryList(
                    {QStringLiteral("*-%1x%2-4.pixels").arg(dialogSize.width()).arg(dialogSize.height())});
        QCOMPARE(kept.size(), 1);
        if (namedWhenSet) {
            // Nothing was drawn at the size the dialog had before it grew.
            QCOMPARE(QDir(PictureCache::folder()).entryList(QDir::Files).size(), 1);
        }
        // Pixels put in the kept file's place, with their checksum in its header (at byte 24), are
        // what the next dialog shows.
        QImage green(dialogSize, QImage::Format_RGB32);
        green.fill(Qt::green);
        QFile file(PictureCache::folder() + QLatin1Char('/') + kept.front());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(24));
        file.write(word(static_cast<std::uint32_t>(
            crc32_z(0, green.constBits(), static_cast<z_size_t>(green.sizeInBytes())))));
        QVERIFY(file.seek(32));
        file.write(reinterpret_cast<const char*>(green.constBits()), green.sizeInBytes());
        file.close();
        QCOMPARE(open()->backgroundCache(), green);
        waitForTheWorker();
    }

    // A dialog closed while its background is being drawn for it: nothing reaches it, and a
    // drawing not begun by then is not made (nor kept) at all.
    void dialogClosedBeforeItsBackgroundArrivesGetsNothing_data() {
        QTest::addColumn<bool>("closedBeforeTheDrawingBegan");
        QTest::addColumn<int>("keptDrawings");
        QTest::addRow("before the drawing began") << true << 0;
        QTest::addRow("with the drawing on its way") << false << 1;
    }

    void dialogClosedBeforeItsBackgroundArrivesGetsNothing() {
        QFETCH(bool, closedBeforeTheDrawingBegan);
        QFETCH(int, keptDrawings);
        const CacheFolder cache;
        quilltest::TempSkin skin;
        skin.write("bg.png", noise(QSize(300, 300), QImage::Format_RGB32));
        quilltest::WorkerGate gate;
        auto dialog = std::make_unique<CDialogBG>();
        dialog->resize(300, 300);
        QVERIFY(dialog->setBackground("bg.png", 50));
        if (closedBeforeTheDrawingBegan) {
            dialog.reset();
        }
        gate.release();
        waitForTheWorker(); // drawn (or skipped); a delivery waits in this thread's queue
        dialog.reset();
        QVERIFY(quilltest::waitForDeliveries());
        QCOMPARE(QDir(PictureCache::folder())
                     .entryList({QStringLiteral("*-300x300-4.pixels")}, QDir::Files)
                     .size(),
                 keptDrawings);
    }

    // Window-sized pictures get memory mapped at once; either way an image is laid out as Qt lays
    // it out, can be written, and a copy of it is its own once written.
    void newImagesAreOrdinaryImages_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addRow("large, 32-bit") << QSize(300, 300) << static_cast<int>(QImage::Format_RGB32);
        QTest::addRow("large, 24-bit, padded lines")
            << QSize(301, 300) << static_cast<int>(QImage::Format_RGB888);
        QTest::addRow("large, 8-bit, padded lines")
            << QSize(1021, 300) << static_cast<int>(QImage::Format_Grayscale8);
        QTest::addRow("small") << QSize(10, 10) << static_cast<int>(QImage::Format_ARGB32);
    }

    void newImagesAreOrdinaryImages() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const auto imageFormat = static_cast<QImage::Format>(format);
        QImage image = newImage(size, imageFormat);
        const QImage plain(size, imageFormat);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), imageFormat);
        QCOMPARE(image.bytesPerLine(), plain.bytesPerLine());
        image.fill(Qt::black);
        const QImage copy = image;
        image.setPixelColor(size.width() - 1, size.height() - 1, Qt::white);
        QCOMPARE(copy.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QVERIFY(newImage(QSize(), imageFormat).isNull());
    }

    // A picture with alpha is premultiplied exactly as Qt converts it, large or small; one that
    // needs no conversion is handed back as it is, sharing its pixels.
    void premultipliedIsQtsConversion_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addRow("large, alpha") << QSize(300, 300) << int(QImage::Format_ARGB32);
        QTest::addRow("small, alpha") << QSize(7, 5) << int(QImage::Format_ARGB32);
        QTest::addRow("opaque") << QSize(7, 5) << int(QImage::Format_RGB32);
        QTest::addRow("premultiplied already") << QSize(7, 5) << int(QImage::Format_ARGB32_Premultiplied);
    }

    void premultipliedIsQtsConversion() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const QImage picture = noise(size, static_cast<QImage::Format>(format));
        const QImage drawn = premultiplied(picture);
        if (picture.format() == QImage::Format_ARGB32) {
            QCOMPARE(drawn, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        } else {
            QCOMPARE(drawn.constBits(), picture.constBits());
        }
    }

    // A dialog draws its window-sized background once into its cache and lets go of the picture:
    // the process must not keep it decoded for nobody.
    void picturesNoSlotHoldsAreNotKeptDecoded() {
        quilltest::TempSkin skin;
        skin.solid("wide.png", Qt::magenta, QSize(8, 6));
        CSkinImage drawn;
        QVERIFY(drawn.loadSkin("wide.png"));
        CSkinImage sharing;
        QVERIFY(sharing.loadSkin("wide.png"));
        // Both show it: their pixels are decoded when first drawn.
        QVERIFY(!drawn.image().isNull() && !sharing.image().isNull());
        // The worker's job holds the decoded picture until it has ended.
        waitForTheWorker();
        const std::size_t kept = SkinImageCache::keptPictures();
        drawn.releasePixels();
        QCOMPARE(SkinImageCache::keptPictures(), kept); // another slot still shows it
        sharing.release();
        drawn.releasePixels();
        QCOMPARE(SkinImageCache::keptPictures(), kept - 1);
        QCOMPARE(pixel(drawn.image(), 7, 5), QColor(Qt::magenta)); // read again when needed
    }

    void releasedPixelsComeBackFromTheFile() {
        quilltest::TempSkin skin;
        skin.solid("face.png", Qt::green, QSize(5, 3));
        CSkinImage image;
        QVERIFY(image.loadSkin("face.png"));
        image.releasePixels();
        QVERIFY(image.hasPixels());
        QCOMPARE(image.rect(), QRect(0, 0, 5, 3));
        QCOMPARE(pixel(image.image(), 4, 2), QColor(Qt::green));
        // A picture handed over in memory has no file to come back from: it is kept.
        CSkinImage given;
        given.setImage(twoColours(Qt::red, Qt::blue));
        given.releasePixels();
        QCOMPARE(pixel(given.image(), 1, 0), QColor(Qt::blue));
    }

    void cacheFollowsResize() {
        quilltest::TempSkin skin;
        const auto owner = twoColourDialog(skin, Qt::white, Qt::black, QSize(100, 50));
        CDialogBG& dialog = *owner;
        QCOMPARE(dialog.backgroundCache().size(), QSize(100, 50));
        dialog.resize(300, 80);
        QCOMPARE(dialog.backgroundCache().size(), QSize(300, 80));
        // The white half still ends at the middle of the new size.
        QVERIFY(pixel(dialog.backgroundCache(), 140, 40).red() > 200);
        QVERIFY(pixel(dialog.backgroundCache(), 160, 40).red() < 50);
    }

    void transparentControlShowsDialogBackground() {
        quilltest::TempSkin skin;
        const auto owner = twoColourDialog(skin, Qt::yellow, Qt::darkBlue, QSize(200, 100));
        CDialogBG& dialog = *owner;
        auto* withSource = new CQuillText(&dialog);
        withSource->setGeometry(80, 10, 40, 20);
        withSource->setBackgroundSource(&dialog);
        auto* withoutSource = new CQuillText(&dialog);
        withoutSource->setGeometry(10, 60, 40, 20);

        const QImage own = quilltest::grabImage(*withSource);
        const QImage& cache = dialog.backgroundCache();
        QCOMPARE(pixel(own, 5, 5), pixel(cache, 85, 15));
        QCOMPARE(pixel(own, 35, 5), pixel(cache, 115, 15));
        QCOMPARE(pixel(quilltest::grabImage(*withoutSource), 5, 5), toQColor(SystemColour::menu));
    }

    void enterIsSwallowed() {
        // Escape cancels the dialog: QuillKeyboardTest.
        CDialogBG dialog;
        auto* edit = new QLineEdit(&dialog);
        auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
        button->setDefault(true);
        button->move(0, 40);
        bool clicked = false;
        connect(button, &QPushButton::clicked, this, [&] { clicked = true; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget* focus : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button)}) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(focus, key);
            }
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!clicked);
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }

    void keyFilterCallbackAndCapture() {
        CountingDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        int calls = 0;
        dialog.addKeyFilter(Qt::Key_F5, [&] { ++calls; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(edit, Qt::Key_F5);
        QTest::keyClick(edit, Qt::Key_A);
        QTest::keyClick(edit, Qt::Key_B);
        QCOMPARE(calls, 1);
        QCOMPARE(dialog.captured, 1);
        QCOMPARE(edit->text(), QStringLiteral("b"));
    }

    void dragByFreePoint_data() {
        QTest::addColumn<bool>("draggable");
        QTest::newRow("skinned dialog") << true;
        QTest::newRow("colour board") << false;
    }
    void dragByFreePoint() {
        QFETCH(bool, draggable);
        CDialogBG dialog;
        dialog.setDraggable(draggable);
        dialog.resize(200, 100);
        dialog.move(100, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint before = dialog.pos();
        sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
        dialog.move(dialog.pos()); // the window does not move by itself
        sendMouse(&dialog, QEvent::MouseMove, QPoint(80, 70), Qt::LeftButton);
        sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(80, 70), Qt::NoButton);
        QCOMPARE(dialog.pos(), draggable ? before + QPoint(30, 20) : before);
    }

    void rescaleChildrenTruncates() {
        QWidget dialog;
        dialog.resize(100, 50);
        auto* child = new QWidget(&dialog);
        child->setGeometry(3, 10, 30, 11); // right 33, bottom 21
        QSize reference = dialog.size();
        dialog.resize(150, 75);
        rescaleChildren(&dialog, reference);
        // 3·1.5 = 4.5 → 4; 33·1.5 = 49.5 → 49; 10·1.5 = 15; 21·1.5 = 31.5 → 31
        QCOMPARE(child->geometry(), QRect(QPoint(4, 15), QPoint(48, 30)));
        QCOMPARE(reference, QSize(150, 75));
    }

    void growToScalesEdgesAndFonts_data() {
        QTest::addColumn<QSize>("grown");
        QTest::addColumn<QRect>("childRect");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("points");
        // Child at 3, 10, 30 × 11 in a 100 × 50 dialog; fonts of 16 pixels and 9.5 points.
        QTest::newRow("same size") << QSize(100, 50) << QRect(3, 10, 30, 11) << 16 << 9.5;
        QTest::newRow("1.5 both ways")
            << QSize(150, 75) << QRect(QPoint(4, 15), QPoint(48, 30)) << 24 << 14.25;
        // The text grows by the smaller ratio, so what fits the narrower edge still fits.
        QTest::newRow("wider than tall")
            << QSize(300, 60) << QRect(QPoint(9, 12), QPoint(98, 24)) << 19 << 11.4;
        QTest::newRow("2.9 times") << QSize(290, 145) << QRect(QPoint(8, 29), QPoint(94, 59)) << 46 << 27.55;
    }
    void growToScalesEdgesAndFonts() {
        QFETCH(QSize, grown);
        QFETCH(QRect, childRect);
        QFETCH(int, pixels);
        QFETCH(qreal, points);
        CDialogBG dialog;
        dialog.resize(100, 50);
        auto* child = new CQuillText(&dialog);
        child->setGeometry(3, 10, 30, 11);
        child->setFont(pixelFont(QStringLiteral("宋体"), 16));
        auto* nested = new QLineEdit(new QWidget(&dialog));
        nested->setFont(pointFont(QStringLiteral("微软雅黑"), 9.5));
        dialog.growTo(grown);
        QCOMPARE(dialog.size(), grown);
        QCOMPARE(dialog.designSize(), QSize(100, 50));
        QCOMPARE(child->geometry(), childRect);
        QCOMPARE(child->font().pixelSize(), pixels);
        QVERIFY(qAbs(nested->font().pointSizeF() - points) < 1e-6);
    }

    void fontsGrowFromTheirDesignFont() {
        QWidget dialog;
        auto* label = new CQuillText(&dialog);
        label->setFont(pixelFont(QStringLiteral("宋体"), 16));
        auto* inherits = new CQuillText(&dialog);
        // A window of its own (a drop-down list's popup) is left to its control.
        auto* popup = new QWidget(&dialog, Qt::Popup);
        popup->setFont(pixelFont(QStringLiteral("宋体"), 10));
        scaleFonts(&dialog, 2.0);
        QCOMPARE(label->font().pixelSize(), 32);
        QVERIFY(!inherits->testAttribute(Qt::WA_SetFont));
        QCOMPARE(popup->font().pixelSize(), 10);
        scaleFonts(&dialog, 3.0); // from the design font again, not from the grown one
        QCOMPARE(label->font().pixelSize(), 48);
        label->setFont(pixelFont(QStringLiteral("宋体"), 10)); // the program's own new font
        scaleFonts(&dialog, 1.5);
        QCOMPARE(label->font().pixelSize(), 15);
        QCOMPARE(scaledFont(pixelFont(QStringLiteral("宋体"), 1), 0.5).pixelSize(), 1);
        QCOMPARE(fontGrowth(QSize(1000, 640), QSize(1440, 918)), 918.0 / 640.0);
        QCOMPARE(fontGrowth(QSize(), QSize(1440, 918)), 1.0);
    }

    void dialogOfAHiddenWindowIsCentredOnTheScreen_data() {
        QTest::addColumn<bool>("parentShown");
        QTest::addColumn<bool>("movedByCaller");
        QTest::newRow("parent still hidden") << false << false;
        QTest::newRow("parent on show") << true << false;
        QTest::newRow("placed by the caller") << false << true;
    }
    void dialogOfAHiddenWindowIsCentredOnTheScreen() {
        QFETCH(bool, parentShown);
        QFETCH(bool, movedByCaller);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The parent sits at the screen's top-left corner, far from its centre, as the main
        // window does while it sets itself up.
        QWidget parent;
        parent.setGeometry(screen.left(), screen.top(), 200, 150);
        if (parentShown) {
            parent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&parent));
        }
        CDialogBG dialog(&parent);
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        dialog.resize(120, 60);
        const QPoint callersPlace = screen.topLeft() + QPoint(5, 7);
        if (movedByCaller) {
            dialog.move(callersPlace);
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (parentShown) {
            // Qt's own placement over the window on show, not the screen's centre.
            QVERIFY(parent.frameGeometry().contains(dialog.frameGeometry().center()));
            return;
        }
        QRect expected(QPoint(0, 0), dialog.size());
        if (movedByCaller) {
            expected.moveTopLeft(callersPlace);
        } else {
            expected.moveCenter(screen.center());
        }
        QCOMPARE(dialog.frameGeometry(), expected);
    }

    void dialogFontMapsToInstalledChineseFamily() {
        QWidget dialog;
        auto* first = new QLineEdit(&dialog);
        auto* nested = new QLineEdit(new QWidget(&dialog));
        const QFont font = applyDialogFont(&dialog);
        QCOMPARE(font.pixelSize(), 16);
        QCOMPARE(font.weight(), QFont::Normal);
        QCOMPARE(first->font(), font);
        QCOMPARE(nested->font(), font);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(installedFamily(QStringLiteral("微软雅黑")), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(installedFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
        // Chinese glyphs come out as ink, not as empty boxes of the same width.
        QFontMetrics metrics(font);
        QVERIFY(metrics.inFont(QChar(0x5B8B)));
    }

    void memdcCopiesOnceOnDestruction() {
        QImage target(20, 20, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        {
            Cmemdc mem(painter, QRect(5, 5, 10, 10));
            mem.painter().fillRect(QRect(5, 5, 10, 10), Qt::green);
            mem.painter().fillRect(QRect(0, 0, 20, 20).intersected(QRect(0, 0, 4, 4)),
                                   Qt::red); // clipped away
            QCOMPARE(pixel(target, 7, 7), QColor(0, 0, 0));
        }
        painter.end();
        QCOMPARE(pixel(target, 7, 7), QColor(0, 255, 0));
        QCOMPARE(pixel(target, 1, 1), QColor(0, 0, 0));
    }

    // A widget's painter is drawn on at once (the backing store is the buffer), but still only
    // inside the rectangle, and the painter's own clip comes back afterwards.
    void memdcOnAWidgetDrawsInsideItsRectangle() {
        struct Painted : QWidget {
            void paintEvent(QPaintEvent*) override {
                QPainter target(this);
                target.fillRect(rect(), Qt::black);
                {
                    Cmemdc mem(target, QRect(5, 5, 10, 10));
                    mem.painter().fillRect(rect(), Qt::green);
                }
                target.fillRect(QRect(0, 0, 2, 2), Qt::blue);
            }
        } widget;
        widget.resize(20, 20);
        const QImage shot = widget.grab().toImage();
        QCOMPARE(pixel(shot, 7, 7), QColor(0, 255, 0));
        QCOMPARE(pixel(shot, 3, 3), QColor(0, 0, 0));
        QCOMPARE(pixel(shot, 17, 17), QColor(0, 0, 0));
        QCOMPARE(pixel(shot, 1, 1), QColor(0, 0, 255));
    }
};

QTEST_MAIN(TestQuillDialog)
#include "QuillDialogTest.moc"
