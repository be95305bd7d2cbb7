#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

class QPainter;

namespace quillLib {

/// One decoded frame of an animated GIF.
struct GifFrame {
    QImage image;
    QRect rect; ///< position and size on the logical screen
    int delay = 0;
    int disposal = 0;
};

/// The composition of an animated GIF: the frames, the off-screen canvas the picture control
/// paints from, the area kept for "restore to previous" frames and the frame that comes next.
/// The control steps it from a timer on the user-interface thread, so nothing here is shared
/// with another thread.
class CGifAnimation {
public:
    CGifAnimation(std::vector<GifFrame> frames, QImage canvas, QColor background);

    /// Starts (or resumes) playing. The frame shown when playing stopped is still on the canvas:
    /// its disposal is applied once before it is rendered again.
    void begin();
    /// Renders the current frame onto the canvas and returns how long it stays, in milliseconds.
    int renderCurrent();
    /// Ends the current frame (its disposal) and moves to the next one; after the last frame the
    /// animation starts over on a canvas cleared to the background colour.
    void advance();
    std::size_t currentIndex() const { return m_current; }

    void setBackground(const QColor& colour) { m_background = colour; }
    /// Fills the whole canvas with the background colour.
    void clearCanvas();
    /// Draws a still picture over the whole canvas.
    void drawStill(const QImage& picture);
    /// Draws the canvas at the painter's origin.
    void paint(QPainter& painter) const;
    const QImage& canvas() const { return m_canvas; }
    const std::vector<GifFrame>& frames() const { return m_frames; }

private:
    void applyDisposal(const GifFrame& frame);

    const std::vector<GifFrame> m_frames;
    QImage m_canvas;
    QImage m_saved;
    QColor m_background;
    std::size_t m_current = 0;
};

} // namespace quillLib
