#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <optional>

namespace quillLib {

/// Off-screen composition for one repaint.
///
/// While the object lives, everything drawn through painter() goes to an image of the rectangle's
/// size (with the same coordinates as the target); on destruction that image is copied once onto
/// the target at the rectangle. An empty rectangle means the target's whole clip area. A widget
/// target is drawn on directly, clipped to the rectangle: its painter already draws into the
/// window's backing store, which Qt shows once the repaint is done. So is a printer target.
class Cmemdc {
public:
    Cmemdc(QPainter& target, const QRect& rect = QRect());
    ~Cmemdc();
    Cmemdc(const Cmemdc&) = delete;
    Cmemdc& operator=(const Cmemdc&) = delete;

    QPainter& painter() { return m_direct ? m_target : *m_painter; }
    const QRect& rect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
    bool m_direct = false;
    bool m_clipped = false; ///< drawn on directly with the rectangle as an added clip
    QImage m_image;
    std::optional<QPainter> m_painter;
};

} // namespace quillLib
