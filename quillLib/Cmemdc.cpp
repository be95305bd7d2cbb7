/*
 * Chooses at construction between drawing straight onto the target, clipped to the rectangle, and
 * drawing into a transparent premultiplied image that the destructor copies onto the target.
 * painter() returns whichever painter is in use.
 */
#include "Cmemdc.h"

#include <QPaintDevice>

namespace quillLib {

namespace {
// The clip's bounding box, rounded out to whole pixels, or else the whole device. With no device
// the result is empty, which forces direct drawing.
QRect targetArea(QPainter& target) {
    if (target.hasClipping()) {
        return target.clipBoundingRect().toAlignedRect();
    }
    const QPaintDevice* device = target.device();
    return device != nullptr ? QRect(0, 0, device->width(), device->height()) : QRect();
}
} // namespace

Cmemdc::Cmemdc(QPainter& target, const QRect& rect)
    : m_target(target), m_rect(rect.isEmpty() ? targetArea(target) : rect) {
    const QPaintDevice* device = target.device();
    const int type = device != nullptr ? device->devType() : QInternal::UnknownDevice;
    m_direct =
        device == nullptr || type == QInternal::Printer || type == QInternal::Widget || m_rect.isEmpty();
    if (m_direct) {
        m_clipped = device != nullptr && !m_rect.isEmpty();
        if (m_clipped) {
            // Matched by restore() in the destructor, so the added clip ends with this object.
            m_target.save();
            m_target.setClipRect(m_rect, Qt::IntersectClip);
        }
        return;
    }
    m_image = QImage(m_rect.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter.emplace(&m_image);
    // For a rectangle at (100, 50), target point (100, 50) lands on image pixel (0, 0).
    m_painter->translate(-m_rect.topLeft());
    m_painter->setFont(target.font());
}

Cmemdc::~Cmemdc() {
    if (m_clipped) {
        m_target.restore();
    }
    if (m_direct) {
        return;
    }
    // The image is this painter's device, so the painter must end before the image is drawn.
    m_painter->end();
    m_painter.reset();
    m_target.drawImage(m_rect.topLeft(), m_image);
}

} // namespace quillLib
