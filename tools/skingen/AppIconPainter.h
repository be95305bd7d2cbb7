#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace skin {

// The program's mark: a dark keycap with "QX" on its face and a rainbow glow beneath, as the
// application icon and small in the main window's title band.
class AppIconPainter {
public:
    static QImage icon(int size);
    // Draws the mark into a square `rect`.
    static void drawMark(QPainter& painter, const QRectF& rect);
};

} // namespace skin
