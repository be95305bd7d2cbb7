/*
 * Draws the keyboard-focus mark as two antialiased rounded frames, a light one against the edge
 * and a thinner dark lining just inside it. The painter's pen, brush and hints are saved and
 * restored around them. paintFocusMark draws it only while the widget has focus.
 */
#include "FocusMark.h"

#include <QPainter>
#include <QWidget>

namespace quillLib {

namespace {
constexpr qreal kCornerRadius = 3.0;
} // namespace

void drawFocusMark(QPainter& painter, const QRect& rect) {
    constexpr int kWidth = kFocusMarkWidth + kFocusMarkLiningWidth;
    // Together the frames are 3 pixels deep, so a rectangle 6 pixels or less across either way
    // gets no mark.
    if (rect.width() <= 2 * kWidth || rect.height() <= 2 * kWidth) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: half its width in keeps the whole line inside the rectangle.
    const auto drawFrame = [&](ColorRef colour, int width, qreal inset, qreal radius) {
        painter.setPen(QPen(toQColor(colour), width));
        painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
    };
    drawFrame(kFocusMarkColour, kFocusMarkWidth, kFocusMarkWidth / 2.0, kCornerRadius);
    // The lining's centre is 2.5 pixels in, so it covers 2 to 3, just inside the frame's 0 to 2.
    // Its radius of 3 − 1 = 2 keeps its corners following the frame's.
    drawFrame(kFocusMarkLiningColour, kFocusMarkLiningWidth, kFocusMarkWidth + kFocusMarkLiningWidth / 2.0,
              kCornerRadius - kFocusMarkWidth / 2.0);
    painter.restore();
}

void paintFocusMark(QPainter& painter, const QWidget& widget, const QRect& rect) {
    if (widget.hasFocus()) {
        drawFocusMark(painter, rect);
    }
}

} // namespace quillLib
