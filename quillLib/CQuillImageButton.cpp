/*
 * Skinned button that picks one of four image slots on each paint. faceState() gives Disabled when
 * the button is disabled, the owner's display state in mode 1, or the mouse state otherwise. That
 * state is clamped to 0..3 and drawn off-screen through drawImageFace.
 */
#include "CQuillImageButton.h"

#include "Cmemdc.h"

#include <QPainter>
#include <algorithm>

namespace quillLib {

CQuillImageButton::CQuillImageButton(QWidget* parent, int id) : CQuillButton(parent, id) {}

void CQuillImageButton::setImages(const QString& normal, const QString& hover, const QString& pressed) {
    loadSlotImages({normal, orElse(hover, normal), orElse(pressed, normal), normal});
}

void CQuillImageButton::setDisplayMode(int mode) {
    m_displayMode = mode;
    update();
}

void CQuillImageButton::setDisplayState(int state) {
    m_displayState = state;
    update();
}

int CQuillImageButton::faceState() {
    if (!isEnabled()) {
        return Disabled;
    }
    return m_displayMode == 1 ? m_displayState : state();
}

void CQuillImageButton::paintEvent(QPaintEvent* event) {
    // Any other mode leaves the paint event empty, with not even a background drawn.
    if (m_displayMode != 0 && m_displayMode != 1) {
        return;
    }
    const int face = std::clamp(faceState(), 0, 3);
    // The clamp comes before this check, so an owner state such as 7 still draws slot 3.
    if (!slot(0).isSet()) {
        CQuillButton::paintEvent(event);
        return;
    }
    QPainter target(this);
    Cmemdc mem(target, rect());
    drawImageFace(mem.painter(), rect(), slot(face), face);
}

} // namespace quillLib
