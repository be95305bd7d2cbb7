#include "DrawHelpers.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace quillLib {

namespace {

// A GDI rounded rectangle covers [left, right) × [top, bottom); its 1-pixel outline runs along the
// outermost pixels. Square ones are drawn on whole pixels; rounded ones antialiased on the
// half-pixel grid.
void roundRect(QPainter& painter, const QRect& rect, int cornerWidth, int cornerHeight) {
    if (cornerWidth <= 1 && cornerHeight <= 1) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerWidth / 2.0,
                            cornerHeight / 2.0);
}

} // namespace

Qt::Alignment horizontalAlignment(int textFormat) {
    switch (textFormat) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, ColorRef colour, const QFont& font,
              int textFormat) {
    painter.save();
    painter.setFont(font);
    painter.setPen(toQColor(colour));
    painter.drawText(
        rect, static_cast<int>(horizontalAlignment(textFormat) | Qt::AlignVCenter) | Qt::TextSingleLine,
        text);
    painter.restore();
}

void roundFrame(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight) {
    painter.save();
    painter.setPen(QPen(toQColor(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    roundRect(painter, rect, cornerWidth, cornerHeight);
    painter.restore();
}

void roundFill(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight) {
    painter.save();
    painter.setBrush(toQColor(colour));
    roundRect(painter, rect, cornerWidth, cornerHeight);
    painter.restore();
}

void roundSolid(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight) {
    painter.save();
    painter.setPen(QPen(toQColor(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    roundFill(painter, rect, colour, cornerWidth, cornerHeight);
    painter.restore();
}

QList<QPixmap> loadIconStrip(const QString& path, int iconWidth, ColorRef maskColour) {
    QList<QPixmap> icons;
    QImage strip(path);
    if (strip.isNull() || iconWidth <= 0) {
        return icons;
    }
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = toQColor(maskColour).rgb();
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            if ((line[x] | 0xFF000000U) == mask) {
                line[x] = 0;
            }
        }
    }
    for (int x = 0; x + iconWidth <= strip.width(); x += iconWidth) {
        icons.append(QPixmap::fromImage(strip.copy(x, 0, iconWidth, strip.height())));
    }
    return icons;
}

} // namespace quillLib
