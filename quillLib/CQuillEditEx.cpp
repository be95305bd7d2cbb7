/*
 * Frameless line edit whose colours go to its palette through applyViewColours. recalcFrame() pads
 * the text with top and bottom margins so one line sits centred. A separate CEditOutline, made
 * only once the edit has a parent, is recoloured by setState() as the mouse and focus move. It is
 * told to follow() on move, resize, show, hide and reparent.
 */
#include "CQuillEditEx.h"

#include "DrawHelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace quillLib {

namespace {
constexpr ColorRef kOutlineHover = rgb(96, 200, 253);
constexpr ColorRef kOutlineFocused = rgb(73, 172, 231);
constexpr ColorRef kOutlineNormal = rgb(102, 102, 153);
// QLineEdit keeps one pixel between the top of its contents and the text line.
constexpr int kQtLineMargin = 1;
} // namespace

CQuillEditEx::CQuillEditEx(QWidget* parent, int id) : QLineEdit(parent), m_controlId(id) {
    setFrame(false);
    setAutoFillBackground(true);
    applyColours();
    if (parent != nullptr) {
        // The outline is only made once a parent exists; a parentless edit gets it on its first
        // ParentChange in changeEvent().
        m_outline = new CEditOutline(this);
    }
    updateOutline();
}

CQuillEditEx::~CQuillEditEx() {
    // QPointer reads null once the outline has been destroyed elsewhere, and deleting null does
    // nothing.
    delete m_outline.data();
}

void CQuillEditEx::setTextColour(ColorRef colour) {
    m_textColour = colour;
    applyColours();
}

void CQuillEditEx::setBackgroundColour(ColorRef colour) {
    m_backgroundColour = colour;
    applyColours();
}

void CQuillEditEx::applyColours() {
    applyViewColours(*this, {m_backgroundColour, m_textColour});
}

void CQuillEditEx::recalcFrame() {
    // Example: text height 16 and height 30 give margin (30−16)/2−1 = 6 and a band 6 px high. Then
    // top = 5 and bottom = 30−5−16−2 = 7, so the line itself starts 6 px down.
    const int textHeight = QFontMetrics(font()).height();
    const int clientHeight = height();
    const int margin = topMarginFor(clientHeight, textHeight);
    m_band = QRect(0, 0, width(), std::max(margin, 0));
    // The text line starts `margin` pixels down: the contents rectangle is the line plus Qt's own
    // one-pixel margins above and below it.
    const int top = std::max(margin - kQtLineMargin, 0);
    const int bottom = std::max(clientHeight - top - textHeight - 2 * kQtLineMargin, 0);
    setTextMargins(0, top, 0, bottom);
}

ColorRef CQuillEditEx::outlineColour() const {
    switch (m_state) {
    case Hover:
        return kOutlineHover;
    case Focused:
        return kOutlineFocused;
    default:
        return kOutlineNormal;
    }
}

void CQuillEditEx::updateOutline() {
    if (m_outline == nullptr) {
        return;
    }
    m_outline->setColour(outlineColour());
    m_outline->setOutlineVisible(isEnabled());
}

void CQuillEditEx::setState(int state) {
    m_state = state;
    updateOutline();
}

void CQuillEditEx::enterEvent(QEnterEvent* event) {
    // A focused edit keeps its Focused colour; the mouse only recolours an unfocused one.
    if (!hasFocus()) {
        setState(Hover);
    }
    QLineEdit::enterEvent(event);
}

void CQuillEditEx::leaveEvent(QEvent* event) {
    if (!hasFocus()) {
        setState(Normal);
    }
    QLineEdit::leaveEvent(event);
}

void CQuillEditEx::focusInEvent(QFocusEvent* event) {
    // The margins are worked out here if no resize or font change has done so yet. A margin of
    // zero or less leaves the band empty, so they are recomputed on each focus.
    if (m_band.isEmpty()) {
        recalcFrame();
    }
    setState(Focused);
    QLineEdit::focusInEvent(event);
}

void CQuillEditEx::focusOutEvent(QFocusEvent* event) {
    // FocusLost falls to the default case of outlineColour(), so it shows the normal colour.
    setState(FocusLost);
    QLineEdit::focusOutEvent(event);
}

void CQuillEditEx::setVisible(bool visible) {
    QLineEdit::setVisible(visible);
    if (m_outline != nullptr) {
        m_outline->follow();
    }
}

void CQuillEditEx::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    recalcFrame();
}

bool CQuillEditEx::event(QEvent* event) {
    // Qt handles the event first, so follow() sees the edit's new geometry and visibility.
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_outline != nullptr) {
            m_outline->follow();
        }
        break;
    default:
        break;
    }
    return handled;
}

void CQuillEditEx::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        recalcFrame();
    } else if (event->type() == QEvent::EnabledChange) {
        updateOutline();
    } else if (event->type() == QEvent::ParentChange) {
        if (m_outline == nullptr && parentWidget() != nullptr) {
            m_outline = new CEditOutline(this);
        }
        if (m_outline != nullptr) {
            m_outline->follow();
        }
        updateOutline();
    }
}

} // namespace quillLib
