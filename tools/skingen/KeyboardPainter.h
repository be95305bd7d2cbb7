#pragma once

#include "SkinImage.h"

#include <QImage>
#include <QString>
#include <vector>

namespace skin {

class SkinPainter;

// keyboard61.png: the keyboard, 640 x 273, drawn from the key table's own design rectangles so
// that every keycap lies exactly under the rectangle the picture control hit-tests and marks.
// Outside the keyboard's case the picture is transparent, showing the window's background.
class KeyboardPainter {
public:
    static std::vector<SkinImage> images();

    static QImage picture();
    // The legend printed on a key: the key's own name, or the usual keycap symbol where the
    // display name is a stand-in (Backspace, brackets, arrows, keypad keys).
    static QString legend(int index);

private:
    static void drawCase(SkinPainter& p, const QRectF& keys);
    static void drawKeycap(SkinPainter& p, const QRectF& rect, const QString& legend, bool accent);
};

} // namespace skin
