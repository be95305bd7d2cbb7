#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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

/// The state an animation worker shares with the picture control: the frames, the off-screen
/// canvas, the area saved for "restore to previous" frames and the stop signal.
///
/// Every touch of the canvas happens under one lock, so the worker composing a frame and the
/// user-interface thread painting never see a half-drawn image. The worker reports frames through
/// a notifier that stop() removes under the same lock, so a worker that outlives its control never
/// reaches it.
class CGifAnimation {
public:
    using Notifier = std::function<void(int frameIndex)>;

    CGifAnimation(std::vector<GifFrame> frames, QImage canvas, QColor background);

    /// Called before the worker thread is started.
    void prepareStart();
    /// Body of the worker thread; returns when stop is requested.
    void run();
    /// Asks the worker to end and drops the notifier.
    void requestStop();
    /// Waits until run() has returned; false after `timeoutMs` without that.
    bool waitFinished(int timeoutMs);
    void setNotifier(Notifier notifier);
    /// Called by the worker before each frame without holding the lock (test seam).
    void setFrameHook(std::function<void()> hook);

    bool isPlaying() const;
    void setBackground(const QColor& colour);
    /// Fills the whole canvas with the background colour.
    void clearCanvas();
    /// Draws a still picture over the whole canvas.
    void drawStill(const QImage& picture);
    /// Draws the canvas at the painter's origin.
    void paint(QPainter& painter) const;
    /// A copy of the canvas (tests, snapshots).
    QImage canvas() const;
    /// Canvas, frames and background copied into a new, idle animation.
    std::shared_ptr<CGifAnimation> clone() const;
    const std::vector<GifFrame>& frames() const { return m_frames; }

private:
    void applyDisposal(const GifFrame& frame);
    void renderFrame(const GifFrame& frame);

    const std::vector<GifFrame> m_frames;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    QImage m_canvas;
    QImage m_saved;
    QColor m_background;
    std::size_t m_current = 0;
    bool m_exit = false;
    bool m_playing = false;
    bool m_finished = true;
    Notifier m_notifier;
    std::function<void()> m_frameHook;
};

} // namespace quillLib
