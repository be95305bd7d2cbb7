/*
 * Keeps one process-wide selection: the control id of the selected tab button. A button claims it
 * while working out its face for painting, and claiming it repaints the sibling that held it so
 * that one drops back to its normal face. The member count only resets the selection when the
 * first button is made.
 */
#include "CQuillTabButton.h"

#include <QFocusEvent>

namespace quillLib {

namespace {
// The group's selection. Widgets live on the user-interface thread only, so plain members do.
struct TabGroup {
    int members = 0;
    std::int32_t selected = 0;
};

TabGroup& tabGroup() {
    static TabGroup theGroup;
    return theGroup;
}
} // namespace

CQuillTabButton::CQuillTabButton(QWidget* parent, int id) : CQuillImageButton(parent, id) {
    // A click gives a tab the focus too, which draws it selected.
    setFocusPolicy(Qt::StrongFocus);
    if (tabGroup().members++ == 0) {
        tabGroup().selected = 0;
    }
}

CQuillTabButton::~CQuillTabButton() {
    --tabGroup().members;
}

std::int32_t CQuillTabButton::selectedId() const {
    return tabGroup().selected;
}

void CQuillTabButton::repaintSibling(std::int32_t id) const {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWidgetBase* skinned = CWidgetBase::of(child);
        if (child != this && skinned != nullptr && skinned->controlId() == id) {
            child->update();
            return;
        }
    }
}

void CQuillTabButton::select() {
    const std::int32_t previous = tabGroup().selected;
    tabGroup().selected = controlId();
    // A previous value of 0 means nobody held the selection, and re-selecting the current holder
    // repaints nothing.
    if (previous != 0 && previous != controlId()) {
        repaintSibling(previous);
    }
}

int CQuillTabButton::faceState() {
    int face = CQuillImageButton::faceState();
    // Any Pressed face, including a real press, takes the selection. Example: id 2 is selected and
    // id 4 is clicked; 4 gets mouse focus, paints Pressed and takes the cell, then 2 repaints and
    // falls back to Normal.
    if (face == Normal && (selectedId() == controlId() || (hasFocus() && m_focusFromClick))) {
        face = Pressed;
    }
    if (face == Pressed) {
        select();
    }
    return face;
}

void CQuillTabButton::focusInEvent(QFocusEvent* event) {
    m_focusFromClick = event->reason() == Qt::MouseFocusReason;
    CQuillImageButton::focusInEvent(event);
}

} // namespace quillLib
