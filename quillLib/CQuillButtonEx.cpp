#include "CQuillButtonEx.h"

#include "Cmemdc.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

CQuillButtonEx::CQuillButtonEx(QWidget* parent, int id) : QAbstractButton(parent), CWidgetBase(this) {
    setControlId(id);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { emit clickedId(controlId()); });
}

void CQuillButtonEx::setState(int state) {
    m_state = state;
    update();
}

void CQuillButtonEx::draw(QPainter& painter, const QRect& rect) {
    paintParentBackground(painter);
    painter.fillRect(rect, toQColor(rgb(255, 0, 0)));
}

void CQuillButtonEx::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    draw(target, rect());
}

void CQuillButtonEx::enterEvent(QEnterEvent* event) {
    setState(Hover);
    QAbstractButton::enterEvent(event);
}

void CQuillButtonEx::leaveEvent(QEvent* event) {
    setState(Normal);
    QAbstractButton::leaveEvent(event);
}

void CQuillButtonEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setState(Pressed);
    }
    QAbstractButton::mousePressEvent(event);
}

void CQuillButtonEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setState(Hover);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace quillLib
