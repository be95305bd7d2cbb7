#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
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
///
/// Every round of the animation that starts on a canvas of the background colour looks the
/// same, so the canvases of such a round are composed once, when playing starts on a clear
/// canvas or at the first wrap-around, and from then on a frame only switches the canvas. Frames
/// and kept canvases are held as 8-bit indexed images where that loses nothing, as GIF frames are.
class CGifAnimation {
public:
    /// A canvas of `size` filled with `canvasColour`; disposal fills with `background`.
    CGifAnimation(std::vector<GifFrame> frames, QSize size, QColor canvasColour, QColor background);

    /// Starts (or resumes) playing. The frame shown when playing stopped is still on the canvas:
    /// its disposal is applied once before it is rendered again.
    void begin();
    /// Renders the current frame onto the canvas and returns how long it stays, in milliseconds.
    int renderCurrent();
    /// Ends the current frame (its disposal) and moves to the next one; after the last frame the
    /// animation starts over on a canvas cleared to the background colour.
    void advance();
    std::size_t currentIndex() const { return m_current; }

    void setBackground(const QColor& colour);
    /// Fills the whole canvas with the background colour.
    void clearCanvas();
    /// Draws a still picture over the whole canvas.
    void drawStill(const QImage& picture);
    /// Draws the canvas at the painter's origin.
    void paint(QPainter& painter) const;
    /// The picture on show.
    const QImage& canvas() const;
    const std::vector<GifFrame>& frames() const { return m_frames; }

    /// Upper bound of the memory the kept canvases of a round may take, in bytes.
    static constexpr qsizetype kRoundCacheBytes = 32 * 1024 * 1024;

private:
    void applyDisposal(const GifFrame& frame);
    /// Composes the current frame onto the canvas.
    void renderLive();
    /// Disposes of the current frame and moves on; clears the canvas after the last one.
    void stepLive();
    bool roundReady() const { return !m_round.empty() && !m_round.front().isNull(); }
    /// Stops playing from the kept round, with the canvas on show as the one to draw on.
    void leaveRound();
    void forgetRound();
    /// Composes the whole round from the clear canvas the animation stands on, and plays from it.
    void composeRound();
    /// On a clear canvas at the first frame: plays from the kept round, composing it if need be.
    void enterRound();

    const std::vector<GifFrame> m_frames;
    QImage m_canvas;
    QImage m_saved;
    QColor m_background;
    std::size_t m_current = 0;
    /// The canvas is all background and the first frame is next: a round starts from here.
    bool m_clear = false;
    /// Playing from the kept round: the canvas on show is m_round[m_current].
    bool m_repeating = false;
    /// The canvases of a round from a clear canvas; empty when they would take too much memory.
    std::vector<QImage> m_round;
};

} // namespace quillLib
