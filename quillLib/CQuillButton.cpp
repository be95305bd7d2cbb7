/*
 * Draws the plain rounded-frame button and gives it its press behaviour. paintEvent paints through
 * a Cmemdc into drawPlain, which layers the parent's background, an optional rounded fill, a frame
 * whose colour and position follow the drawn state, the text and the focus mark. drawImageFace
 * does the same over an image. A left press or a key press flips the checked flag itself.
 */
#include "CQuillButton.h"

#include "Cmemdc.h"
#include "DrawHelpers.h"
#include "FocusMark.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

namespace {
constexpr ColorRef kFrameNormal = rgb(108, 112, 114);
constexpr ColorRef kFramePressed = rgb(255, 0, 0);
} // namespace

CQuillButton::CQuillButton(QWidget* parent, int id) : CQuillButtonBase(parent, id) {
    // The checked flag is flipped on press (below), never by Qt's click handling.
    setCheckable(true);
}

ColorRef CQuillButton::textColourFor(int state) const {
    // Disabled text uses the same system colour as the disabled frame.
    return state == Disabled ? SystemColour::activeBorder : textColour();
}

void CQuillButton::drawPlain(QPainter& painter, const QRect& rect) {
    paintParentBackground(painter);
    const QSize corner = cornerSize();
    if (!isTransparent()) {
        painter.save();
        painter.setPen(Qt::NoPen);
        roundFill(painter, rect, fillColour(), corner.width(), corner.height());
        painter.restore();
    }
    const int state = drawnState();
    ColorRef frame = kFrameNormal;
    QRect frameRect = rect;
    switch (state) {
    case Hover:
        frame = frameColour();
        break;
    case Pressed:
        frame = kFramePressed;
        // The pressed frame is moved to (1, 1) at the same size, so it looks pushed down and
        // right.
        frameRect.moveTo(1, 1);
        break;
    case Disabled:
        frame = SystemColour::activeBorder;
        break;
    default:
        break;
    }
    roundFrame(painter, frameRect, frame, corner.width(), corner.height());
    if (!text().isEmpty()) {
        drawText(painter, rect, text(), textColourFor(state), font(), 1);
    }
    paintFocusMark(painter, *this, rect);
}

void CQuillButton::drawImageFace(QPainter& painter, const QRect& rect, const CSkinImage& image, int state) {
    paintParentBackground(painter);
    image.drawStretched(painter, rect);
    if (!text().isEmpty()) {
        QRect textRect = rect;
        if (state == Pressed) {
            textRect.moveTo(1, 1);
        }
        drawText(painter, textRect, text(), textColourFor(state), font(), 1);
    }
    paintFocusMark(painter, *this, rect);
}

void CQuillButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    Cmemdc mem(target, rect());
    drawPlain(mem.painter(), rect());
}

void CQuillButton::mousePressEvent(QMouseEvent* event) {
    // A press while the tracked state is already Pressed doesn't flip the flag. Otherwise the
    // state becomes Hover without a repaint, since update() follows.
    if (event->button() == Qt::LeftButton && state() != Pressed) {
        setStateQuietly(Hover);
        setChecked(!isChecked());
        update();
    }
    // The base handler still runs so Qt tracks the press and emits clicked on release.
    QAbstractButton::mousePressEvent(event);
}

void CQuillButton::mouseReleaseEvent(QMouseEvent* event) {
    if (drawnState() != Disabled) {
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// Left empty because the flag has already been flipped on press; Qt's click would otherwise flip
// it back.
void CQuillButton::nextCheckState() {}

void CQuillButton::pressByKey() {
    // As a left press and release do: the flag flips first, the click reports it.
    setChecked(!isChecked());
    click();
}

} // namespace quillLib
