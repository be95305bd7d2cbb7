#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

namespace skin {

// Writes an animated GIF89a: one global palette shared by all frames, a graphic control
// extension per frame (delay in hundredths of a second, disposal method), the NETSCAPE2.0
// application extension for looping, and LZW-compressed image data. Qt reads GIFs but cannot
// write them, hence this encoder.
class GifEncoder {
public:
    enum class Disposal : std::uint8_t {
        Unspecified = 0,
        Keep = 1,       // leave the frame in place
        Background = 2, // clear the frame's area to the background
        Previous = 3,   // restore what was under the frame
    };

    explicit GifEncoder(QSize screenSize);

    // 0 plays forever (the default).
    void setLoopCount(int loops) { m_loopCount = loops; }
    // Adds a frame; `image` is treated as opaque and placed at `offset` on the logical screen.
    void addFrame(const QImage& image, int delayCentiseconds, Disposal disposal = Disposal::Keep,
                  QPoint offset = {});

    // The whole file, or an empty array when a frame lies outside the logical screen.
    QByteArray encode() const;

private:
    struct Frame {
        QImage image;
        int delay;
        Disposal disposal;
        QPoint offset;
    };

    QSize m_screen;
    int m_loopCount = 0;
    std::vector<Frame> m_frames;
};

} // namespace skin
