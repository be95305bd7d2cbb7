/*
 * Check box painted from skin slots. paintEvent() keeps the plain button look until slots 0 and 3
 * are both set. After that it draws off-screen through Cmemdc: the parent background, a square
 * image picked by isChecked(), the text, and the focus mark.
 */
#include "CQuillCheckButton.h"

#include "Cmemdc.h"
#include "DrawHelpers.h"
#include "FocusMark.h"

#include <QPainter>

namespace quillLib {

CQuillCheckButton::CQuillCheckButton(QWidget* parent, int id) : CQuillButton(parent, id) {}

void CQuillCheckButton::setImages(const QString& normal, const QString& hover, const QString& pressed,
                                  const QString& checked) {
    loadSlotImages({normal, orElse(hover, normal), pressed, orElse(checked, pressed)});
}

void CQuillCheckButton::paintEvent(QPaintEvent* event) {
    if (!slot(0).isSet() || !slot(3).isSet()) {
        CQuillButton::paintEvent(event);
        return;
    }
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintParentBackground(painter);
    const QRect box(0, 0, height(), height());
    slot(isChecked() ? 3 : 0).drawStretched(painter, box);
    // The box's side is the widget's height, so a widget 20 px high gets a 20×20 box and its text
    // starts at x = 23.
    const QRect textRect = rect().adjusted(box.width() + 3, 0, 0, 0);
    drawText(painter, textRect, text(), textColourFor(drawnState()), font(), 0);
    paintFocusMark(painter, *this, rect());
}

} // namespace quillLib
