#pragma once

#include "SkinImage.h"

#include <QImage>
#include <vector>

namespace skin {

class SkinPainter;

// keyboard61.png: the keyboard, 640 x 273, drawn from the key table's own design rectangles so
// that every keycap lies exactly under the rectangle the picture control hit-tests and marks.
// Outside the keyboard's case the picture is transparent, showing the window's background. The
// keycaps carry no legends: the window prints them at its own size (qx::keyLegend), sharp on any
// screen, where legends in this picture would be blown up with it.
class KeyboardPainter {
public:
    static std::vector<SkinImage> images();

    static QImage picture();

private:
    static void drawCase(SkinPainter& p, const QRectF& keys);
    static void drawKeycap(SkinPainter& p, const QRectF& rect);
};

} // namespace skin
