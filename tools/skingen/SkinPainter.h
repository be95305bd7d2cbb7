#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRectF>

namespace skin {

// A QPainter on a fresh transparent image, with the few shapes the skin is built from:
// gradient rounded rectangles with a border and a top highlight, soft glows and fading lines.
class SkinPainter {
public:
    explicit SkinPainter(QImage& target);

    static QImage canvas(int width, int height);
    // A soft copy of a premultiplied picture (three box-blur passes, close to a Gaussian).
    static QImage blurred(const QImage& image, int radius);

    QPainter& painter() { return m_painter; }

    // The RGB lighting's rainbow (red, orange, green, cyan, blue, violet) from `from` to `to`.
    static QLinearGradient rainbow(const QPointF& from, const QPointF& to, int alpha = 255);

    // Rounded rectangle filled top to bottom from `top` to `bottom`, outlined with a 1-pixel
    // `border` (pass an invalid colour for none). The outline lies inside `rect`.
    void roundPanel(const QRectF& rect, qreal radius, const QColor& top, const QColor& bottom,
                    const QColor& border);
    // A faint light line along the inside of the top edge, for a raised look.
    void topHighlight(const QRectF& rect, qreal radius, int alpha);
    // Radial glow of `colour` fading to nothing at `radius`.
    void glow(const QPointF& centre, qreal radiusX, qreal radiusY, const QColor& colour);
    // Horizontal 1-pixel line that is strongest in its middle and fades out at both ends.
    void fadingLine(qreal y, qreal x0, qreal x1, const QColor& colour);
    // Rounded recessed area: dark fill with a slightly lighter border and an inner shadow.
    void well(const QRectF& rect, qreal radius);

private:
    QPainter m_painter;
};

} // namespace skin
