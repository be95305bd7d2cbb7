/*
 * Draws a one-pixel frame around an edit as a sibling widget, one pixel larger on each side and
 * stacked under the edit. It takes no mouse or focus. follow() copies the edit's parent, geometry
 * and visibility, so it needs calling again when those change.
 */
#include "CEditOutline.h"

#include <QPainter>

namespace quillLib {

CEditOutline::CEditOutline(QWidget* edit) : QWidget(edit->parentWidget()), m_edit(edit) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    follow();
}

void CEditOutline::setColour(ColorRef colour) {
    m_colour = colour;
    update();
}

void CEditOutline::setOutlineVisible(bool visible) {
    m_visible = visible;
    update();
}

void CEditOutline::follow() {
    if (m_edit == nullptr) {
        return;
    }
    if (parentWidget() != m_edit->parentWidget()) {
        setParent(m_edit->parentWidget());
    }
    // For example, an edit at (10, 10) sized 100 × 20 gets an outline at (9, 9) sized 102 × 22.
    setGeometry(m_edit->geometry().adjusted(-1, -1, 1, 1));
    // Never a window of its own: without a parent there is nothing to draw on.
    setVisible(parentWidget() != nullptr && !m_edit->isHidden());
    // Under the edit, only the one-pixel ring around it stays visible.
    stackUnder(m_edit);
}

void CEditOutline::paintEvent(QPaintEvent* /*event*/) {
    if (!m_visible) {
        return;
    }
    QPainter painter(this);
    painter.setPen(toQColor(m_colour));
    // With a one-pixel pen, drawRect covers width + 1 pixels, so the rectangle is shrunk by one to
    // stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quillLib
