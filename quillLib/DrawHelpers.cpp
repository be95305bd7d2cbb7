/*
 * Helpers that draw text and rounded frames and fills in ColorRef colours, load a strip of
 * equal-width icons with one colour made transparent, and set a widget's view colours. Each
 * drawing helper saves and restores the painter, so changes to the pen, brush, clip or
 * antialiasing stay inside the call.
 */
#include "DrawHelpers.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillLib {

namespace {

// A GDI rounded rectangle covers [left, right) × [top, bottom); its 1-pixel outline runs along the
// outermost pixels. Square ones are drawn on whole pixels; rounded ones antialiased on the
// half-pixel grid.
void roundRect(QPainter& painter, const QRect& rect, int cornerWidth, int cornerHeight) {
    // With a 1-pixel pen, drawRect covers one extra column and row. So rect (0, 0, 10, 10) is
    // drawn as (0, 0, 9, 9), outlining pixels 0 to 9.
    if (cornerWidth <= 1 && cornerHeight <= 1) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the line on pixel centres. The corner sizes are ellipse width and
    // height, so the radii are half of each.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerWidth / 2.0,
                            cornerHeight / 2.0);
}

} // namespace

void drawText(QPainter& painter, const QRect& rect, const QString& text, ColorRef colour, const QFont& font,
              int textFormat) {
    // Centred on the font's em box rather than on its line box: the CJK families have tall line
    // boxes, and a 16-pixel text must still fit a 16-pixel check box line as it was designed to.
    const QFontMetricsF metrics(font);
    const qreal em = QFontInfo(font).pixelSize();
    // The ascent's share of the line box. The max with 1 avoids a division by zero for a font with
    // no height.
    const qreal ascentShare = metrics.ascent() / std::max(metrics.ascent() + metrics.descent(), 1.0);
    // For example: top 0, height 20, em 16, ascent 14 and descent 4 give 2 + 16 × 0.778 = 14.4,
    // drawn at baseline 14.
    const qreal baseline = rect.top() + (rect.height() - em) / 2.0 + em * ascentShare;
    const qreal advance = metrics.horizontalAdvance(text);
    qreal x = rect.left();
    // Any format other than 1 or 2 stays left-aligned. A text wider than the rectangle starts left
    // of it and is cut by the clip.
    if (textFormat == 1) {
        x += (rect.width() - advance) / 2.0;
    } else if (textFormat == 2) {
        x = rect.left() + rect.width() - advance;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(toQColor(colour));
    painter.drawText(QPointF(std::round(x), std::round(baseline)), text);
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
    // The pen is set in the fill colour so the edge pixels match the fill; roundFill only changes
    // the brush and keeps this pen.
    roundFill(painter, rect, colour, cornerWidth, cornerHeight);
    painter.restore();
}

QList<QPixmap> loadIconStrip(const QString& path, int iconWidth, ColorRef maskColour) {
    QList<QPixmap> icons;
    QImage strip(path);
    if (strip.isNull() || iconWidth <= 0) {
        return icons;
    }
    // ARGB32 makes each pixel one QRgb, so the loop can read and write it through scanLine.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = toQColor(maskColour).rgb();
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // Forcing alpha to opaque compares only red, green and blue; a matching pixel becomes
            // fully transparent.
            if ((line[x] | 0xFF000000U) == mask) {
                line[x] = 0;
            }
        }
    }
    // Only whole icons are cut. A strip 50 wide with iconWidth 16 gives 3 icons and drops the last
    // 2 columns.
    for (int x = 0; x + iconWidth <= strip.width(); x += iconWidth) {
        icons.append(QPixmap::fromImage(strip.copy(x, 0, iconWidth, strip.height())));
    }
    return icons;
}

void applyViewColours(QWidget& widget, const ViewColours& colours) {
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Base, toQColor(colours.background));
    pal.setColor(QPalette::Window, toQColor(colours.background));
    // A role left empty keeps the colour the palette already had.
    const std::pair<QPalette::ColorRole, const std::optional<ColorRef>&> roles[] = {
        {QPalette::Text, colours.text},
        {QPalette::Highlight, colours.highlight},
        {QPalette::HighlightedText, colours.highlightedText}};
    for (const auto& [role, colour] : roles) {
        if (colour) {
            pal.setColor(role, toQColor(*colour));
        }
    }
    widget.setPalette(pal);
    // A scroll area's viewport paints its Base colour only when it fills its own background.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(&widget)) {
        view->viewport()->setAutoFillBackground(true);
        view->viewport()->update();
    }
    widget.update();
}

} // namespace quillLib
