#pragma once

#include "core/keyboard/KeyTable.h"

#include <QImage>
#include <QSize>

class QPainter;

namespace qx {

/// The legends of the keyboard picture's keycaps (keyLegend()), printed over the picture at the
/// size the picture is shown: the text is laid out for the key rectangles on screen and drawn at
/// the screen's device pixels, so that it is as sharp in a window grown for a 4K screen as at the
/// design size. The drawn legends are kept as one layer until the size or the keys change.
class KeyLegends {
public:
    /// Draws the legends of `keys` (rectangles in the control's pixels) on a control of `size`
    /// that shows the design picture stretched over itself.
    void paint(QPainter& painter, const KeyTable& keys, QSize size);

    /// The legends alone on a transparent layer of `size` (times `pixelRatio` in device pixels).
    static QImage drawn(const KeyTable& keys, QSize size, qreal pixelRatio);

private:
    QImage m_layer;
    std::array<KeyRect, kKeyCount> m_rects{};
};

} // namespace qx
