#include "FocusMark.h"

#include <QPainter>
#include <QWidget>

namespace quillLib {

namespace {
constexpr qreal kCornerRadius = 3.0;
} // namespace

void drawFocusMark(QPainter& painter, const QRect& rect) {
    if (rect.width() <= 2 * kFocusMarkWidth || rect.height() <= 2 * kFocusMarkWidth) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(toQColor(kFocusMarkColour), kFocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: half its width in keeps the whole line inside the rectangle.
    const qreal inset = kFocusMarkWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), kCornerRadius,
                            kCornerRadius);
    painter.restore();
}

void paintFocusMark(QPainter& painter, const QWidget& widget, const QRect& rect) {
    if (widget.hasFocus()) {
        drawFocusMark(painter, rect);
    }
}

} // namespace quillLib
