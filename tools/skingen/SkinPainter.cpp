/*
 * Wraps a QPainter bound to a caller's image, with antialiasing on, and adds the gradient-filled
 * shapes the painters compose images from. The drawing methods share that one painter and set its
 * pen and brush each time, so they may be called in any order. Separate static helpers make a
 * transparent premultiplied canvas, a rainbow gradient and a blurred copy. The target image must
 * outlive the SkinPainter, because the QPainter stays active on it until it is destroyed.
 */
#include "SkinPainter.h"

#include "SkinPalette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

SkinPainter::SkinPainter(QImage& target) : m_painter(&target) {
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage SkinPainter::canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill is what makes the canvas start
    // transparent.
    image.fill(Qt::transparent);
    return image;
}

namespace {

// One box-blur pass along rows (or columns, on a transposed view) of premultiplied ARGB.
void boxBlurLine(const QRgb* in, QRgb* out, int count, int step, int radius) {
    // Running sums of the sliding window, in the order alpha, red, green, blue.
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb pixel, int sign) {
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    // Pixels outside the line count as fully transparent, so the edges fade out instead of
    // repeating the border pixel. With radius 1 at i = 0, the window is -1, 0, 1, and -1
    // contributes zero.
    auto at = [&](int i) { return i < 0 || i >= count ? QRgb(0) : in[i * step]; };
    // Fills the window centred on position 0 before the first output.
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    const int width = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        // Truncating average over the window: with radius 2 the width is 5, so a channel sum of
        // 1003 gives 200.
        out[i * step] = qRgba(sum[1] / width, sum[2] / width, sum[3] / width, sum[0] / width);
        // Slides the window one step: drops its left pixel and adds the next one on the right.
        add(at(i - radius), -1);
        add(at(i + radius + 1), 1);
    }
}

} // namespace

QLinearGradient SkinPainter::rainbow(const QPointF& from, const QPointF& to, int alpha) {
    QLinearGradient gradient(from, to);
    const QColor stops[] = {{0xFF, 0x3B, 0x5C}, {0xFF, 0xB0, 0x2E}, {0x3D, 0xE0, 0x7A},
                            {0x2E, 0xD3, 0xFF}, {0x3B, 0x6B, 0xFF}, {0xC2, 0x4B, 0xFF}};
    // Six stops give positions 0, 0.2, 0.4, 0.6, 0.8 and 1.
    const int count = static_cast<int>(std::size(stops));
    for (int i = 0; i < count; ++i) {
        QColor colour = stops[i];
        colour.setAlpha(alpha);
        gradient.setColorAt(static_cast<qreal>(i) / (count - 1), colour);
    }
    return gradient;
}

QImage SkinPainter::blurred(const QImage& image, int radius) {
    // The conversion guarantees 4-byte pixels, which boxBlurLine reads as QRgb.
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    // Each pass blurs rows from a into b, then columns from b back into a, so a holds the result
    // after every pass and b is only scratch.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < a.height(); ++y)
            boxBlurLine(reinterpret_cast<const QRgb*>(a.constScanLine(y)),
                        reinterpret_cast<QRgb*>(b.scanLine(y)), a.width(), 1, radius);
        // bytesPerLine is converted from bytes to pixels, so a column step moves down exactly one
        // scanline, including any row padding.
        const int stride = static_cast<int>(a.bytesPerLine() / 4);
        for (int x = 0; x < a.width(); ++x)
            boxBlurLine(reinterpret_cast<const QRgb*>(b.constBits()) + x,
                        reinterpret_cast<QRgb*>(a.bits()) + x, a.height(), stride, radius);
    }
    return a;
}

void SkinPainter::roundPanel(const QRectF& rect, qreal radius, const QColor& top, const QColor& bottom,
                             const QColor& border) {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    m_painter.setBrush(fill);
    if (border.isValid()) {
        m_painter.setPen(QPen(border, 1));
        // A 1-pixel pen is centred on the outline. Insetting by half a pixel keeps the stroke
        // inside rect and lands it on whole pixels.
        m_painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        m_painter.setPen(Qt::NoPen);
        m_painter.drawRoundedRect(rect, radius, radius);
    }
}

void SkinPainter::topHighlight(const QRectF& rect, qreal radius, int alpha) {
    QPainterPath outer;
    // The highlight is what remains of the inset shape after subtracting the same shape moved down
    // one pixel: a thin band along the top edge and top corners.
    outer.addRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    QPainterPath shifted;
    shifted.addRoundedRect(rect.adjusted(1, 2, -1, -1), radius - 1, radius - 1);
    // The band fades to transparent by radius + 2 below the top, so the curved sides vanish as
    // they descend.
    QLinearGradient fade(rect.topLeft(), QPointF(rect.left(), rect.top() + radius + 2));
    fade.setColorAt(0, QColor(255, 255, 255, alpha));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(fade);
    m_painter.drawPath(outer.subtracted(shifted));
}

void SkinPainter::glow(const QPointF& centre, qreal radiusX, qreal radiusY, const QColor& colour) {
    m_painter.save();
    m_painter.translate(centre);
    // Scaling y by radiusY / radiusX turns the circle into an ellipse: radiusX 40 and radiusY 10
    // give factor 0.25 and an 80 x 20 glow. radiusX must be non-zero.
    m_painter.scale(1.0, radiusY / radiusX);
    QRadialGradient gradient(QPointF(0, 0), radiusX);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, clear);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(gradient);
    m_painter.drawEllipse(QPointF(0, 0), radiusX, radiusX);
    // Restores the transform, pen and brush, so later calls draw unscaled.
    m_painter.restore();
}

void SkinPainter::fadingLine(qreal y, qreal x0, qreal x1, const QColor& colour) {
    QLinearGradient gradient(QPointF(x0, y), QPointF(x1, y));
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    // The line is opaque at its midpoint: from x0 10 to x1 110, full colour is reached at 60.
    gradient.setColorAt(0.5, colour);
    gradient.setColorAt(1, clear);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(gradient);
    m_painter.drawRect(QRectF(x0, y, x1 - x0, 1));
}

void SkinPainter::well(const QRectF& rect, qreal radius) {
    roundPanel(rect, radius, palette::well, palette::well, palette::wellBorder);
    // Inner shadow along the top edge makes the area read as sunk into the panel.
    QLinearGradient shadow(rect.topLeft(), QPointF(rect.left(), rect.top() + 6));
    shadow.setColorAt(0, QColor(0, 0, 0, 140));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(shadow);
    // The shadow sits inside the 1-pixel border and reaches transparency 6 pixels below the top.
    m_painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

} // namespace skin
