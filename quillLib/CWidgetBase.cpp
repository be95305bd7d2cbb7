/*
 * Holds a skinned control's look and repaints the owner widget after each setter.
 * paintBackground() picks the fill colour, or, for a transparent control, paintParentBackground()
 * copies the part of the source dialog's cached background that lies behind the control.
 */
#include "CWidgetBase.h"

#include "CDialogBG.h"

#include <QPainter>
#include <QWidget>

namespace quillLib {

CWidgetBase::CWidgetBase(QWidget* owner) : m_owner(owner) {}

CWidgetBase* CWidgetBase::of(QWidget* widget) {
    // A cross-cast: it succeeds only when the widget's dynamic type also derives from CWidgetBase,
    // and gives null for a plain widget.
    return dynamic_cast<CWidgetBase*>(widget);
}

void CWidgetBase::refresh() const {
    // With no owner, setters still store their value but nothing is repainted.
    if (m_owner != nullptr) {
        m_owner->update();
    }
}

void CWidgetBase::setTextColour(ColorRef colour) {
    m_textColour = colour;
    refresh();
}

void CWidgetBase::setFillColour(ColorRef colour) {
    m_fillColour = colour;
    // The brush is rebuilt with the colour, so brush() always matches fillColour().
    m_brush = QBrush(toQColor(colour));
    refresh();
}

void CWidgetBase::setFrameColour(ColorRef colour) {
    m_frameColour = colour;
    refresh();
}

void CWidgetBase::setTransparent(bool transparent) {
    m_transparent = transparent;
    refresh();
}

void CWidgetBase::setTextAlignment(int format) {
    m_textAlignment = format;
    refresh();
}

void CWidgetBase::setCornerSize(int width, int height) {
    m_corner = QSize(width, height);
    refresh();
}

void CWidgetBase::setBackgroundSource(CDialogBG* dialog) {
    m_background = dialog;
    refresh();
}

double CWidgetBase::skinScale() const {
    return m_background != nullptr ? m_background->skinScale() : 1.0;
}

void CWidgetBase::paintParentBackground(QPainter& painter) const {
    const QRect area(QPoint(0, 0), m_owner->size());
    // m_background is a QPointer, so a dialog that has been destroyed reads as null here and the
    // menu colour is used.
    CDialogBG* dialog = m_background.data();
    if (dialog == nullptr) {
        painter.fillRect(area, toQColor(SystemColour::menu));
        return;
    }
    // mapTo walks the parent chain and works only inside the dialog; for a control outside it, the
    // offset goes through global coordinates. For example, a control at (30, 40) in the dialog
    // copies the cache rectangle (30, 40, width, height).
    const QPoint offset = dialog->isAncestorOf(m_owner)
                              ? m_owner->mapTo(dialog, QPoint(0, 0))
                              : dialog->mapFromGlobal(m_owner->mapToGlobal(QPoint(0, 0)));
    painter.drawImage(QPoint(0, 0), dialog->backgroundCache(), QRect(offset, area.size()));
}

void CWidgetBase::paintBackground(QPainter& painter) const {
    if (m_transparent) {
        paintParentBackground(painter);
    } else {
        painter.fillRect(QRect(QPoint(0, 0), m_owner->size()), toQColor(m_fillColour));
    }
}

} // namespace quillLib
