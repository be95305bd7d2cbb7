#pragma once

#include "Colour.h"
#include "SkinImageCache.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace quillLib {

/// One image slot of a skinned window or control.
///
/// Three states: never loaded (not set), loaded but the file was missing or not an image (set, no
/// pixels: drawing does nothing), and loaded with pixels. The stretched copy of the last drawn size
/// is kept so that repainting at the same size does not rescale. Pictures loaded from a file share
/// their pixels with every other slot showing the same file (SkinImageCache).
class CSkinImage {
public:
    /// Loads an image file, releasing the previous one. Returns true when it has pixels (as its
    /// header tells; they are decoded on the preloader's worker as `decoding` says).
    bool load(const QString& path, Decoding decoding = Decoding::Ahead);
    /// load() of a skin image name resolved by skinFile().
    bool loadSkin(const QString& name, Decoding decoding = Decoding::Ahead);
    /// Takes an already decoded image (tests, generated pictures).
    void setImage(const QImage& image);
    void release();
    /// Lets go of the decoded pixels of a picture loaded from a file, for an owner that keeps its
    /// own drawn copy; they are read again from the file when next needed.
    void releasePixels();

    bool isSet() const { return m_set; }
    /// The file the picture was loaded from; empty for one handed over in memory.
    const QString& path() const { return m_path; }
    bool hasPixels() const { return !m_size.isEmpty(); }
    /// (0, 0, width, height), empty when there are no pixels.
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    const QImage& image() const;

    /// Draws the image stretched over the rectangle, keeping its per-pixel alpha.
    void drawStretched(QPainter& painter, const QRect& target) const;
    /// Draws the image stretched into an opaque surface and blends that onto the painter with a
    /// constant alpha of percent × 2.55 (see blendAlpha()).
    void drawWithOpacity(QPainter& painter, const QRect& target, int percent) const;

    /// An opaque picture of `size`: `under` filled, with the image drawn over it as
    /// drawWithOpacity() draws it.
    QImage composedOver(ColorRef under, const QSize& size, int percent) const;
    /// The same for a picture given as pixels; needs no GUI thread.
    static QImage composed(const QImage& picture, ColorRef under, const QSize& size, int percent);
    /// The way composed() draws, part of the name under which its drawings are kept in the picture
    /// cache (CDialogBG): bump it whenever composed() draws differently, so that drawings kept by an
    /// earlier build are drawn anew instead of read back.
    static constexpr int kComposedDrawing = 1;

    /// Mean red, green and blue over all pixels (integer division); 0 without pixels.
    ColorRef averageColour() const;
    /// The same for a picture given as pixels; 0 for a null one.
    static ColorRef averageOf(const QImage& pixels);

    /// Constant alpha for an opacity percentage: truncated percent × 2.55, so 100 gives 254.
    static int blendAlpha(int percent);

private:
    const QPixmap& stretched(const QSize& size) const;
    QImage scaledTo(const QSize& size) const;
    static QImage scaled(const QImage& pixels, const QSize& size);
    static void drawWithOpacity(const QImage& picture, QPainter& painter, const QRect& target, int percent);

    QString m_path;       ///< empty for a picture handed over by setImage()
    mutable QSize m_size; ///< from the header until the pixels are decoded
    mutable QImage m_image;
    bool m_set = false;
    mutable QPixmap m_stretched;
};

} // namespace quillLib
