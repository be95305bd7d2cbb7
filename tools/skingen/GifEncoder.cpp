/*
 * Turns the stored frames into one GIF89a byte stream. addFrame only keeps an RGB32 copy of each
 * frame; all the work happens in encode. encode first checks that every frame fits the logical
 * screen and feeds every frame to one ColorQuantizer, which builds a single 256-entry palette. It
 * then writes the header, the screen descriptor, the global colour table and the looping
 * extension. For each frame it writes a control extension, an image descriptor and the frame's
 * palette indices, packed by LzwEncoder and split into sub-blocks.
 */
#include "GifEncoder.h"

#include "ColorQuantizer.h"
#include "LzwEncoder.h"

#include <QRect>
#include <algorithm>

namespace skin {

namespace {

constexpr int kPaletteBits = 8;
// 256 entries. The global table is always written at this size; slots the quantizer did not fill
// are written as black.
constexpr int kPaletteSize = 1 << kPaletteBits;

void putByte(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
}

// Little-endian 16 bits, low byte first: 1000 becomes E8 03. Values above 65535 lose their high
// bits.
void putWord(QByteArray& out, int value) {
    putByte(out, value);
    putByte(out, value >> 8);
}

// Data sub-blocks: a length byte (1..255) before each piece, a zero-length block at the end.
void putSubBlocks(QByteArray& out, const QByteArray& data) {
    // 600 bytes become blocks of 255, 255 and 90 bytes, then the terminator. An empty input gives
    // the terminator alone.
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
        const qsizetype length = std::min<qsizetype>(255, data.size() - pos);
        putByte(out, static_cast<int>(length));
        out.append(data.constData() + pos, length);
    }
    putByte(out, 0);
}

} // namespace

GifEncoder::GifEncoder(QSize screenSize) : m_screen(screenSize) {}

void GifEncoder::addFrame(const QImage& image, int delayCentiseconds, Disposal disposal, QPoint offset) {
    m_frames.push_back({image.convertToFormat(QImage::Format_RGB32), delayCentiseconds, disposal, offset});
}

QByteArray GifEncoder::encode() const {
    const QRect screenRect(QPoint(0, 0), m_screen);
    ColorQuantizer quantizer;
    for (const Frame& frame : m_frames) {
        // One frame outside the screen aborts the whole file with an empty array, before any
        // palette work.
        if (!screenRect.contains(QRect(frame.offset, frame.image.size())))
            return {};
        quantizer.addImage(frame.image);
    }
    quantizer.build(kPaletteSize);

    QByteArray out("GIF89a");
    // Logical screen descriptor: global table present, 8 bits per primary, 256 entries.
    putWord(out, m_screen.width());
    putWord(out, m_screen.height());
    // 0x80 flags the global table, bits 4..6 hold the colour resolution minus one, and bits 0..2
    // give the table size as 2^(n+1). With 8 bits this is 0x80 | 0x70 | 0x07 = 0xF7.
    putByte(out, 0x80 | ((kPaletteBits - 1) << 4) | (kPaletteBits - 1));
    putByte(out, 0); // background colour index
    putByte(out, 0); // pixel aspect ratio: not given
    for (int i = 0; i < kPaletteSize; ++i) {
        const QRgb colour = i < static_cast<int>(quantizer.palette().size()) ? quantizer.palette()[i] : 0;
        putByte(out, qRed(colour));
        putByte(out, qGreen(colour));
        putByte(out, qBlue(colour));
    }

    // NETSCAPE2.0 application extension: sub-block id 1, then the loop count.
    putByte(out, 0x21);
    putByte(out, 0xFF);
    putByte(out, 11);
    out.append("NETSCAPE2.0");
    // A 3-byte sub-block: the id 1, then the 16-bit loop count.
    putByte(out, 3);
    putByte(out, 1);
    putWord(out, m_loopCount);
    putByte(out, 0);

    for (const Frame& frame : m_frames) {
        // Graphic control extension: disposal in bits 2..4, no user input, no transparency.
        putByte(out, 0x21);
        putByte(out, 0xF9);
        putByte(out, 4);
        // Disposal sits in bits 2..4, so Keep (1) becomes 0x04; the transparency flag stays clear.
        putByte(out, static_cast<int>(frame.disposal) << 2);
        putWord(out, frame.delay);
        putByte(out, 0);
        putByte(out, 0);

        // Image descriptor without a local colour table, not interlaced.
        putByte(out, 0x2C);
        putWord(out, frame.offset.x());
        putWord(out, frame.offset.y());
        putWord(out, frame.image.width());
        putWord(out, frame.image.height());
        putByte(out, 0);

        // Each pixel, row by row from the top, becomes its palette index from the shared
        // quantizer.
        std::vector<std::uint8_t> indices;
        indices.reserve(static_cast<std::size_t>(frame.image.width()) *
                        static_cast<std::size_t>(frame.image.height()));
        for (int y = 0; y < frame.image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.image.constScanLine(y));
            for (int x = 0; x < frame.image.width(); ++x)
                indices.push_back(static_cast<std::uint8_t>(quantizer.indexOf(line[x])));
        }
        // The LZW minimum code size byte. It has to equal the size handed to LzwEncoder on the
        // next line.
        putByte(out, kPaletteBits);
        putSubBlocks(out, LzwEncoder::encode(indices, kPaletteBits));
    }
    // The trailer byte closes the file.
    putByte(out, 0x3B);
    return out;
}

} // namespace skin
