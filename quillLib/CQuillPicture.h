#pragma once

#include "CGifAnimation.h"
#include "CWidgetBase.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

namespace quillLib {

/// A still picture or an animated GIF. A GIF of several images is cut into one stand-alone GIF per
/// image, each decoded on its own, and played by a timer on the user-interface thread that
/// honours each frame's delay and disposal method; everything else is decoded as one picture.
/// The control takes the picture's size; given another size, it shows the picture stretched over
/// itself.
///
/// One timer for all pictures rather than a thread per animation: a frame costs no thread
/// wake-up, lock or cross-thread repaint request, and pictures whose frames fall due together
/// share one wake-up and one repaint.
class CQuillPicture : public QWidget, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillPicture(QWidget* parent = nullptr, int id = 0);
    ~CQuillPicture() override;

    bool loadFromFile(const QString& path);
    bool loadFromMemory(const QByteArray& bytes);
    /// Starts showing: plays an animation, or renders the still picture.
    void draw();
    /// Ends the animation at once; the frame on show stays.
    void stop();
    /// Black instead of the button-face colour behind the picture.
    void setBlackBackground();
    void unload();

    bool isInitialised() const { return m_initialised; }
    bool isGif() const { return m_isGif; }
    bool isPlaying() const;
    QSize pictureSize() const { return m_pictureSize; }
    /// Frames of an animation (empty for a still picture).
    const std::vector<GifFrame>& frames() const;
    QColor backgroundColour() const { return m_background; }
    /// A copy of the off-screen image.
    QImage snapshot() const;

signals:
    /// A frame was composed and is about to be painted.
    void frameShown(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool loadFrames(const QByteArray& bytes, std::vector<GifFrame>& frames);
    void initialise(std::vector<GifFrame> frames);
    class Clock;

    /// Renders the current frame, schedules the next one, paints (now, or from the event loop)
    /// and reports it.
    void showFrame(bool paintNow);
    void nextFrame();

    bool m_isGif = false;
    bool m_initialised = false;
    QSize m_pictureSize;
    QImage m_still;
    QColor m_background = Qt::white;
    std::unique_ptr<CGifAnimation> m_animation;
};

} // namespace quillLib
