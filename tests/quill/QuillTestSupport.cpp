/*
 * Helpers shared by the quill tests: a temporary skin folder that the library loads pictures from
 * while a TempSkin lives, a builder of small GIF89a files made of solid rectangles, widget
 * screenshots and pixel reads, and two ways to sequence work with the preloader's worker.
 * WorkerGate queues a blocking task on the worker, so requests made while the gate stands wait
 * behind it. waitForDeliveries sends one more request and runs the event loop until that request's
 * delivery arrives. makeGif writes the header and colour table, then each image's control block,
 * descriptor and lzwSolid data, then the trailer.
 */
#include "QuillTestSupport.h"

#include "Preloader.h"
#include "SkinFolder.h"

#include <QTest>
#include <QWidget>

namespace quilltest {

TempSkin::TempSkin() {
    quillLib::setSkinFolder(m_dir.path().toStdString());
}

// The destructor body runs before m_dir is destroyed, so the skin folder setting is replaced while
// the directory still exists.
TempSkin::~TempSkin() {
    quillLib::setSkinFolder({});
}

QString TempSkin::path(const QString& name) const {
    return m_dir.filePath(name);
}

// Saves PNG whatever the extension, so a .gif name holds PNG bytes; returns the bare name, which
// is what the tests pass to the controls.
QString TempSkin::write(const QString& name, const QImage& image) {
    image.save(path(name), "PNG");
    return name;
}

QString TempSkin::solid(const QString& name, QColor colour, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return write(name, image);
}

namespace {

// Writes the value low byte first, as GIF requires; 300 gives 0x2C then 0x01.
void le16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

/// LZW data of 2-bit pixels with 3-bit codes: a clear code before every pair of pixels keeps the
/// code size from growing, which is valid if not compact.
QByteArray lzwSolid(int pixelCount, int colourIndex) {
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    QByteArray bits;
    quint32 buffer = 0;
    int filled = 0;
    // Packs 3-bit codes from the lowest bit up: putting 4, 0 and 4 leaves buffer 260 with 9 bits,
    // so byte 0x04 is emitted and 1 bit of value 1 carries over.
    auto put = [&](int code) {
        buffer |= static_cast<quint32>(code) << filled;
        filled += 3;
        while (filled >= 8) {
            bits.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            filled -= 8;
        }
    };
    for (int i = 0; i < pixelCount; ++i) {
        if (i % 2 == 0) {
            put(kClear);
        }
        put(colourIndex);
    }
    put(kEnd);
    if (filled > 0) {
        bits.append(static_cast<char>(buffer & 0xFF));
    }
    QByteArray out;
    out.append(static_cast<char>(2)); // minimum code size
    // Splits the codes into sub-blocks of at most 255 bytes, each led by its length; the zero byte
    // after them ends the image data.
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const QByteArray chunk = bits.mid(at, 255);
        out.append(static_cast<char>(chunk.size()));
        out.append(chunk);
    }
    out.append('\0');
    return out;
}

} // namespace

QByteArray makeGif(QSize screen, const QList<QRgb>& palette, const QList<GifImage>& images, bool extras) {
    QByteArray out("GIF89a");
    le16(out, screen.width());
    le16(out, screen.height());
    // Bit 0x80 marks a global table and the low bits N give its size as 2^(N+1), here 4; a shorter
    // palette is padded with black, and entries past four are ignored.
    out.append(static_cast<char>(0x80 | 0x01)); // global table of 4 colours
    out.append('\0');                           // background index
    out.append('\0');                           // aspect
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < palette.size() ? palette.at(i) : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    if (extras) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        out.append("\x21\xFE\x05hello\x00", 9);
    }
    for (const GifImage& image : images) {
        out.append("\x21\xF9\x04", 3);
        // Disposal sits in bits 2 to 4 of the packed byte and bit 0 flags transparency; disposal 2
        // with no transparent index gives 8.
        const int flags = ((image.disposal & 7) << 2) | (image.transparentIndex >= 0 ? 1 : 0);
        out.append(static_cast<char>(flags));
        le16(out, image.delay);
        out.append(static_cast<char>(image.transparentIndex >= 0 ? image.transparentIndex : 0));
        out.append('\0');
        out.append(static_cast<char>(0x2C));
        le16(out, image.rect.x());
        le16(out, image.rect.y());
        le16(out, image.rect.width());
        le16(out, image.rect.height());
        out.append('\0');
        out.append(lzwSolid(image.rect.width() * image.rect.height(), image.colourIndex));
    }
    out.append(static_cast<char>(0x3B));
    return out;
}

QImage grabImage(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).toRgb();
}

WorkerGate::WorkerGate() {
    // The task blocks the worker on the shared future until release sets the promise, so requests
    // made meanwhile queue behind it.
    quillLib::Preloader::onWorker([open = m_open.get_future().share()] { open.wait(); });
}

WorkerGate::~WorkerGate() {
    release();
}

void WorkerGate::release() {
    // Guarded because a second set_value on the promise would throw.
    if (!m_released) {
        m_released = true;
        m_open.set_value();
    }
}

bool waitForDeliveries() {
    QObject asker;
    bool arrived = false;
    quillLib::Preloader::ask<int>(
        &asker, [](const quillLib::StillWanted&) { return 0; }, [&arrived](int) { arrived = true; });
    return QTest::qWaitFor([&arrived] { return arrived; });
}

} // namespace quilltest
