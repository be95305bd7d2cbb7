#pragma once

#include "CGifAnimation.h"
#include "CWidgetBase.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>
#include <thread>

namespace quillLib {

/// A still picture or an animated GIF. A GIF of several images is cut into one stand-alone GIF per
/// image, each decoded on its own, and played by a worker thread that honours each frame's delay
/// and disposal method; everything else is decoded as one picture. The control takes the
/// picture's size.
class CQuillPicture : public QWidget, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillPicture(QWidget* parent = nullptr, int id = 0);
    ~CQuillPicture() override;

    bool loadFromFile(const QString& path);
    bool loadFromMemory(const QByteArray& bytes);
    /// Starts showing: plays an animation, or renders the still picture.
    void draw();
    /// Ends the animation; returns within 5 s even when the worker does not react.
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

    /// Called by the worker before each frame, outside its lock. Lets tests hold the worker.
    void setFrameHookForTesting(std::function<void()> hook) { m_frameHook = std::move(hook); }

signals:
    /// A frame was composed; delivered on the user-interface thread.
    void frameShown(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool loadFrames(const QByteArray& bytes, std::vector<GifFrame>& frames);
    void initialise(std::vector<GifFrame> frames);

    bool m_isGif = false;
    bool m_initialised = false;
    QSize m_pictureSize;
    QImage m_still;
    QColor m_background = Qt::white;
    std::shared_ptr<CGifAnimation> m_animation;
    std::thread m_worker;
    std::function<void()> m_frameHook;
};

} // namespace quillLib
