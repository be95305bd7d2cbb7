#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QTemporaryDir>
#include <future>

class QWidget;

namespace quilltest {

/// A skin folder of its own for one test: images written into it are what the controls load.
class TempSkin {
public:
    TempSkin();
    ~TempSkin();
    /// Writes a PNG of one colour (alpha included) and returns its name.
    QString solid(const QString& name, QColor colour, QSize size = QSize(8, 8));
    QString write(const QString& name, const QImage& image);
    QString path(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

/// One image of a hand-made GIF: a rectangle of one palette colour.
struct GifImage {
    QRect rect;
    int colourIndex = 0;
    int delay = 0;
    int disposal = 0;
    int transparentIndex = -1; ///< -1 for none
};

/// A GIF89a with a four-colour global table and the given images, each with a graphic control
/// extension; optionally a comment and an application (loop) extension before the first image.
QByteArray makeGif(QSize screen, const QList<QRgb>& palette, const QList<GifImage>& images,
                   bool extras = true);

/// Holds the preloader's worker until release() (or until it goes): work asked for meanwhile has
/// not begun.
class WorkerGate {
public:
    WorkerGate();
    ~WorkerGate();
    void release();

private:
    std::promise<void> m_open;
    bool m_released = false;
};

/// Returns once everything the preloader's worker delivered before has reached this thread:
/// deliveries are queued in the order the worker finishes its work, so a later one arrives after
/// them. False when it did not arrive in time.
bool waitForDeliveries();

/// Renders a widget (and its children) into an image.
QImage grabImage(QWidget& widget);
/// Colour of a pixel as r, g, b (alpha ignored).
QColor pixel(const QImage& image, int x, int y);

} // namespace quilltest
