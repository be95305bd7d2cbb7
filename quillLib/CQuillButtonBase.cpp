/*
 * Implements the state, image slots and keyboard press shared by the skinned buttons. Entering and
 * leaving set Hover and Normal and repaint. A press key holds the button down, and its release
 * calls pressByKey() only if the button is still down. The constructor forwards every clicked
 * signal as clickedId with the control's id.
 */
#include "CQuillButtonBase.h"

#include <QKeyEvent>
#include <algorithm>

namespace quillLib {

namespace {
bool isPressKey(const QKeyEvent& event) {
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

CQuillButtonBase::CQuillButtonBase(QWidget* parent, int id) : QAbstractButton(parent), CWidgetBase(this) {
    setControlId(id);
    setAttribute(Qt::WA_Hover);
    // Reached with Tab; a click does not move the focus (nor its mark) to the button.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit clickedId(controlId()); });
}

void CQuillButtonBase::setState(int state) {
    m_state = state;
    update();
}

void CQuillButtonBase::loadSlotImages(const std::array<QString, 4>& names) {
    // The names are checked before any slot is touched, so slots never mix old and new images.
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

void CQuillButtonBase::pressByKey() {
    click();
}

void CQuillButtonBase::keyPressEvent(QKeyEvent* event) {
    if (!isPressKey(*event)) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // Auto-repeat presses nothing more, and the button stays down until the key is released.
    if (!event->isAutoRepeat()) {
        setDown(true);
    }
    // Accepted so the key press isn't passed on to the parent widget.
    event->accept();
}

void CQuillButtonBase::keyReleaseEvent(QKeyEvent* event) {
    if (!isPressKey(*event)) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A release whose press went elsewhere (the key that opened this window) presses nothing.
    if (!event->isAutoRepeat() && isDown()) {
        setDown(false);
        pressByKey();
    }
}

} // namespace quillLib
