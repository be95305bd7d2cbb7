#include "CQuillButtonBase.h"

namespace quillLib {

CQuillButtonBase::CQuillButtonBase(QWidget* parent, int id) : QAbstractButton(parent), CWidgetBase(this) {
    setControlId(id);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { emit clickedId(controlId()); });
}

void CQuillButtonBase::setState(int state) {
    m_state = state;
    update();
}

void CQuillButtonBase::enterEvent(QEnterEvent* event) {
    setState(Hover);
    QAbstractButton::enterEvent(event);
}

void CQuillButtonBase::leaveEvent(QEvent* event) {
    setState(Normal);
    QAbstractButton::leaveEvent(event);
}

} // namespace quillLib
