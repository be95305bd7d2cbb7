#include "CQuillButtonBase.h"

#include <algorithm>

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

void CQuillButtonBase::loadSlotImages(const std::array<QString, 4>& names) {
    if (std::any_of(names.begin(), names.end(), [](const QString& name) { return name.isEmpty(); })) {
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_slots.at(i).loadSkin(names.at(i));
    }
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
