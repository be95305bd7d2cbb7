/*
 * Paints a radio button from four slot images, chosen by checked and hover state, in a square as
 * high as the button with the text beside it. If the unchecked or checked image is missing,
 * drawing is left to CQuillButtonEx.
 */
#include "CQuillRadioButton.h"

#include "Cmemdc.h"
#include "DrawHelpers.h"

#include <QPainter>

namespace quillLib {

CQuillRadioButton::CQuillRadioButton(QWidget* parent, int id) : CQuillButtonEx(parent, id) {
    setCheckable(true);
    setAutoExclusive(true);
}

void CQuillRadioButton::setImages(const QString& unchecked, const QString& uncheckedHover,
                                  const QString& checked, const QString& checkedHover) {
    loadSlotImages({unchecked, orElse(uncheckedHover, unchecked), checked, orElse(checkedHover, checked)});
}

void CQuillRadioButton::draw(QPainter& painter, const QRect& rect) {
    if (!slot(0).isSet() || !slot(2).isSet()) {
        CQuillButtonEx::draw(painter, rect);
        return;
    }
    Cmemdc mem(painter, rect);
    QPainter& p = mem.painter();
    paintParentBackground(p);
    const int state = drawnState();
    const bool hovering = state == Hover || state == Pressed;
    // Pressed counts as hovering, so a checked button being pressed shows slot 3. A 120 × 20
    // button gets a 20 × 20 box, and its text starts 22 pixels in.
    const int image = isChecked() ? (hovering ? 3 : 2) : (hovering ? 1 : 0);
    const QRect box(rect.topLeft(), QSize(rect.height(), rect.height()));
    slot(image).drawStretched(p, box);
    const QRect textRect = rect.adjusted(box.width() + 2, 0, 0, 0);
    drawText(p, textRect, text(), state == Disabled ? SystemColour::activeBorder : textColour(), font(), 0);
}

} // namespace quillLib
