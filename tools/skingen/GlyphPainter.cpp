/*
 * Draws the round icon-button pictures. icon makes a transparent square canvas and paints a faint
 * ring or a filled disc according to the state. It then scales the painter by the icon size, so
 * drawGlyph draws every glyph in a unit square whose coordinates run from 0 to 1. drawReset adds
 * the curved arrow for the reset glyph in that same unit square. images pairs each file name with
 * a glyph, size, state and ring choice.
 */
#include "GlyphPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace skin {

namespace {

// Pressed gets the darker shade and every other state the lighter one. Close takes the danger
// colours; every other glyph takes the accent or control-hover colour. icon only calls this for
// states other than Rest.
QColor discColour(GlyphPainter::Glyph glyph, GlyphPainter::State state) {
    const bool close = glyph == GlyphPainter::Glyph::Close;
    if (state == GlyphPainter::State::Pressed)
        return close ? palette::dangerDark : palette::accentDark;
    return close ? palette::danger : palette::controlHoverTop;
}

// Coordinates are in the unit square, because icon has already scaled the painter to the icon
// size.
void drawReset(QPainter& painter) {
    // An almost closed clockwise arc with an arrow head at its end.
    const QPointF centre(0.5, 0.5);
    const qreal radius = 0.23;
    const qreal start = 70;
    // A negative sweep runs clockwise: from 70° down to -215° (that is, 145°). This leaves a 75°
    // gap at the top, between 70° and 145°.
    const qreal sweep = -285;
    QPainterPath arc;
    // The start point uses -sin, because screen y grows downward. This lands it on arcTo's own
    // start, so no stray line joins the moveTo point to the arc.
    const qreal a0 = start * std::numbers::pi / 180;
    arc.moveTo(centre + QPointF(radius * std::cos(a0), -radius * std::sin(a0)));
    arc.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, sweep);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);

    // The arc's end angle; the arrow head sits on the point it gives.
    const qreal a1 = (start + sweep) * std::numbers::pi / 180;
    const QPointF end = centre + QPointF(radius * std::cos(a1), -radius * std::sin(a1));
    // Moving clockwise means the angle decreases, and the derivative of (cos a, -sin a) with a
    // decreasing is (sin a, cos a).
    const QPointF along(std::sin(a1), std::cos(a1)); // clockwise direction on screen
    // Perpendicular to along; it sets the width of the head.
    const QPointF across(along.y(), -along.x());
    QPolygonF head;
    // The tip lies 0.12 past the arc's end. The base corners lie 0.03 behind it and 0.11 to either
    // side, so the head is 0.22 wide.
    head << end + along * 0.12 << end - along * 0.03 + across * 0.11 << end - along * 0.03 - across * 0.11;
    // The head is filled in the pen colour so it reads as one solid shape with the arc.
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(head);
}

} // namespace

void GlyphPainter::drawGlyph(QPainter& painter, Glyph glyph, const QColor& colour, qreal penWidth) {
    // Round caps and joins keep line ends soft at the small sizes these icons use.
    QPen pen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Close:
        painter.drawLine(QPointF(0.33, 0.33), QPointF(0.67, 0.67));
        painter.drawLine(QPointF(0.67, 0.33), QPointF(0.33, 0.67));
        break;
    case Glyph::Minimise:
        painter.drawLine(QPointF(0.33, 0.5), QPointF(0.67, 0.5));
        break;
    case Glyph::Language:
        // A globe: the outer circle, a narrow ellipse as the meridian, and a line as the equator.
        painter.drawEllipse(QPointF(0.5, 0.5), 0.28, 0.28);
        painter.drawEllipse(QPointF(0.5, 0.5), 0.11, 0.28);
        painter.drawLine(QPointF(0.22, 0.5), QPointF(0.78, 0.5));
        break;
    case Glyph::Back:
        painter.drawLine(QPointF(0.66, 0.5), QPointF(0.35, 0.5));
        painter.drawPolyline(QPolygonF() << QPointF(0.48, 0.37) << QPointF(0.35, 0.5) << QPointF(0.48, 0.63));
        break;
    case Glyph::Reset:
        drawReset(painter);
        break;
    }
}

QImage GlyphPainter::icon(Glyph glyph, int size, State state, bool ringAtRest) {
    QImage image = SkinPainter::canvas(size, size);
    SkinPainter p(image);
    QPainter& painter = p.painter();
    // The half-pixel inset puts a 1-pixel ring on pixel centres. At size 20 the disc spans 0.5 to
    // 19.5.
    const QRectF disc(0.5, 0.5, size - 1, size - 1);
    QColor colour = palette::glyphBright;
    // Rest draws the glyph in the dimmer colour; hover and pressed keep the bright one.
    if (state == State::Rest) {
        colour = palette::glyph;
        if (ringAtRest) {
            painter.setPen(QPen(palette::controlBorder, 1));
            painter.setBrush(QColor(255, 255, 255, 10));
            painter.drawEllipse(disc);
        }
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(discColour(glyph, state));
        painter.drawEllipse(disc);
    }
    // From here on one unit equals `size` pixels. At size 20 the pen width 1.6 / 20 = 0.08 units
    // becomes 1.6 pixels.
    painter.scale(size, size);
    // About 1.6 pixels whatever the size, so small icons stay crisp and large ones not thin.
    drawGlyph(painter, glyph, colour, 1.6 / size);
    return image;
}

// Twelve pictures. The title-bar buttons are 20 pixels with no ring at rest. The dialog's back and
// reset buttons are 30 and 22 pixels, ringed at rest, and also get a pressed picture.
std::vector<SkinImage> GlyphPainter::images() {
    using G = Glyph;
    using S = State;
    return {
        SkinImage::png("exit_nr.png", "close button, normal", icon(G::Close, 20, S::Rest, false)),
        SkinImage::png("exit_ov.png", "close button, hover and pressed", icon(G::Close, 20, S::Hover, false)),
        SkinImage::png("min_nr.png", "minimise-to-tray button, normal",
                       icon(G::Minimise, 20, S::Rest, false)),
        SkinImage::png("min_ov.png", "minimise-to-tray button, hover",
                       icon(G::Minimise, 20, S::Hover, false)),
        SkinImage::png("language_nr.png", "language menu button, normal",
                       icon(G::Language, 20, S::Rest, false)),
        SkinImage::png("language_ov.png", "language menu button, hover",
                       icon(G::Language, 20, S::Hover, false)),
        SkinImage::png("reback_nr.png", "key-function dialog back button, normal",
                       icon(G::Back, 30, S::Rest, true)),
        SkinImage::png("reback_ov.png", "key-function dialog back button, hover",
                       icon(G::Back, 30, S::Hover, true)),
        SkinImage::png("reback_dn.png", "key-function dialog back button, pressed",
                       icon(G::Back, 30, S::Pressed, true)),
        SkinImage::png("reset_nr.png", "key-function dialog reset button, normal",
                       icon(G::Reset, 22, S::Rest, true)),
        SkinImage::png("reset_ov.png", "key-function dialog reset button, hover",
                       icon(G::Reset, 22, S::Hover, true)),
        SkinImage::png("reset_dn.png", "key-function dialog reset button, pressed",
                       icon(G::Reset, 22, S::Pressed, true)),
    };
}

} // namespace skin
