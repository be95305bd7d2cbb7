/*
 * Hue strip. paintEvent() fills the background and, in hue mode only, builds a one-pixel-high row
 * from hueAt() and stretches it over the widget. A left press picks the colour under the pointer
 * through the same hueAt() and emits clickedId.
 */
#include "CQuillColorBoard.h"

#include "Cmemdc.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

CQuillColorBoard::CQuillColorBoard(QWidget* parent, int id) : QWidget(parent), CWidgetBase(this) {
    setControlId(id);
}

void CQuillColorBoard::setHueMode(bool hueMode) {
    m_hueMode = hueMode;
    update();
}

ColorRef CQuillColorBoard::hueAt(int x, int width) {
    // The width is split into six segments, rounded up. Width 300 gives segment 50. Then x = 75
    // falls in k = 1 with t = 75*256/50 % 256 = 384 % 256 = 128 and u = 127, giving rgb(127, 255,
    // 0).
    const int segment = (width + 5) / 6;
    // A zero width or a negative x gives black, and so does any x at or past six segments (the
    // default case).
    if (segment <= 0 || x < 0) {
        return rgb(0, 0, 0);
    }
    const int k = x / segment;
    const int t = (x * 256 / segment) % 256;
    const int u = 255 - t;
    switch (k) {
    case 0:
        return rgb(255, t, 0);
    case 1:
        return rgb(u, 255, 0);
    case 2:
        return rgb(0, 255, t);
    case 3:
        return rgb(0, u, 255);
    case 4:
        return rgb(t, 0, 255);
    case 5:
        return rgb(255, 0, u);
    default:
        return rgb(0, 0, 0);
    }
}

void CQuillColorBoard::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintBackground(painter);
    if (!m_hueMode) {
        return;
    }
    QImage row(width(), 1, QImage::Format_RGB32);
    auto* pixels = reinterpret_cast<QRgb*>(row.scanLine(0));
    for (int x = 0; x < width(); ++x) {
        pixels[x] = toQColor(hueAt(x, width())).rgb();
    }
    painter.drawImage(rect(), row);
}

void CQuillColorBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_hueMode) {
        m_colour = hueAt(static_cast<int>(event->position().x()), width());
    }
    emit clickedId(controlId());
}

} // namespace quillLib
