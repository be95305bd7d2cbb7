/*
 * Self-drawn button. paintEvent() runs the virtual draw() straight onto the widget and lays the
 * focus mark on top. Left presses and releases switch the state between Pressed and Hover.
 */
#include "CQuillButtonEx.h"

#include "Cmemdc.h"
#include "FocusMark.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

CQuillButtonEx::CQuillButtonEx(QWidget* parent, int id) : CQuillButtonBase(parent, id) {}

void CQuillButtonEx::draw(QPainter& painter, const QRect& rect) {
    paintParentBackground(painter);
    painter.fillRect(rect, toQColor(rgb(255, 0, 0)));
}

void CQuillButtonEx::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    draw(target, rect());
    paintFocusMark(target, *this, rect());
}

void CQuillButtonEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setState(Pressed);
    }
    // Every button's press is passed on, so QAbstractButton still tracks the press and emits its
    // click signals.
    QAbstractButton::mousePressEvent(event);
}

void CQuillButtonEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setState(Hover);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace quillLib
