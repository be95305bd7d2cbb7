/*
 * Paints the check box, drop-down face and slider thumb images, and names them for the skin. Each
 * draws on a transparent canvas through SkinPainter's panels and glows, or through the QPainter it
 * exposes. images() fixes the sizes: an 18-pixel box and thumb, and a 248 x 22 drop-down face,
 * with the thumb also drawn at twice that size.
 */
#include "ControlPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace skin {

QImage ControlPainter::checkBox(int size, Box box) {
    QImage image = SkinPainter::canvas(size, size);
    SkinPainter p(image);
    // The panel is inset by one pixel on every side, leaving room for the border's antialiasing.
    const QRectF rect(1, 1, size - 2, size - 2);
    const qreal radius = 3.5;
    switch (box) {
    case Box::Unchecked:
        p.roundPanel(rect, radius, QColor(0x0E, 0x12, 0x18), QColor(0x17, 0x1D, 0x26),
                     QColor(0x55, 0x62, 0x74));
        break;
    case Box::UncheckedAccent:
        p.roundPanel(rect, radius, QColor(0x0E, 0x12, 0x18), QColor(0x17, 0x1D, 0x26), palette::accentDark);
        break;
    case Box::Hover:
        // The glow is painted before the panel, so only the part spreading past the box shows
        // around it.
        p.glow(rect.center(), size * 0.7, size * 0.7, QColor(0x2E, 0x9B, 0xFF, 70));
        p.roundPanel(rect, radius, QColor(0x16, 0x1D, 0x27), QColor(0x1E, 0x27, 0x33), palette::accentLight);
        break;
    case Box::Checked: {
        p.roundPanel(rect, radius, palette::accent, palette::accentDark, palette::accentLight);
        QPainter& painter = p.painter();
        painter.setPen(QPen(palette::glyphBright, size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Tick points are fractions of size. At 18 they fall at (5.04, 9.36), (7.92, 12.06) and
        // (13.14, 6.3), with a pen 2.16 wide.
        painter.drawPolyline(QPolygonF()
                             << QPointF(size * 0.28, size * 0.52) << QPointF(size * 0.44, size * 0.67)
                             << QPointF(size * 0.73, size * 0.35));
        break;
    }
    }
    return image;
}

QImage ControlPainter::dropDownFace(QSize size) {
    QImage image = SkinPainter::canvas(size.width(), size.height());
    SkinPainter p(image);
    const QRectF rect(0, 0, size.width(), size.height());
    const qreal radius = 3;
    p.roundPanel(rect, radius, QColor(0xC4, 0xE2, 0xFF), QColor(0x86, 0xBF, 0xF5), palette::accentDark);
    p.topHighlight(rect, radius, 120);

    // Arrow compartment at the right end.
    const qreal arrowWidth = size.height() * 1.1;
    const qreal divider = size.width() - arrowWidth;
    QPainter& painter = p.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1B, 0x5F, 0xA8, 70));
    // A one-pixel divider line, kept one pixel clear of the top and bottom edges.
    painter.drawRect(QRectF(divider, 1, 1, size.height() - 2));
    // The chevron's centre is one pixel below the middle. Its half-width is 0.2 of the height (4.4
    // at 22), and it spans half that above and below the centre.
    const QPointF centre(divider + arrowWidth / 2, size.height() / 2.0 + 1);
    const qreal half = size.height() * 0.2;
    painter.setPen(QPen(QColor(0x0B, 0x2A, 0x4D), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF() << centre + QPointF(-half, -half / 2) << centre + QPointF(0, half / 2)
                                     << centre + QPointF(half, -half / 2));
    return image;
}

QImage ControlPainter::sliderThumb(int size, int scale) {
    QImage image = SkinPainter::canvas(size * scale, size * scale);
    SkinPainter p(image);
    QPainter& painter = p.painter();
    // Scaling the painter keeps all geometry in design units, so scale 2 gives a 36 x 36 image of
    // the same drawing.
    painter.scale(scale, scale);
    const QPointF centre(size / 2.0, size / 2.0);
    // Leaves a one-unit margin: a radius of 8 at size 18. The shadow drawn next is offset 0.8 down
    // so it peeks out below the ring.
    const qreal radius = size / 2.0 - 1;
    // Soft shadow, then an accent ring around a light knob.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawEllipse(centre + QPointF(0, 0.8), radius, radius);
    painter.setBrush(palette::accent);
    painter.drawEllipse(centre, radius, radius);
    // The gradient's centre is moved up and to the left, so the knob is brightest on that side.
    // The knob is 2.5 units smaller than the ring, and that width of accent shows around it.
    QRadialGradient knob(centre - QPointF(radius * 0.3, radius * 0.4), radius);
    knob.setColorAt(0, palette::glyphBright);
    knob.setColorAt(1, QColor(0xC9, 0xD9, 0xEA));
    painter.setBrush(knob);
    painter.drawEllipse(centre, radius - 2.5, radius - 2.5);
    return image;
}

std::vector<SkinImage> ControlPainter::images() {
    const int box = 18;
    return {
        SkinImage::png("check_nr.png", "macro editor check and radio box, unchecked",
                       checkBox(box, Box::Unchecked)),
        SkinImage::png("check_nr2.png", "main window game-mode check box, unchecked",
                       checkBox(box, Box::UncheckedAccent)),
        SkinImage::png("check_ov.png", "check and radio box, hover", checkBox(box, Box::Hover)),
        SkinImage::png("check_dn.png", "check and radio box, checked", checkBox(box, Box::Checked)),
        SkinImage::png("lightmodelist.png",
                       "drop-down list face (light modes, presets, multimedia, insert step)",
                       dropDownFace(QSize(248, 22))),
        SkinImage::png("sliderBright.png", "slider thumb (brightness and speed)", sliderThumb(18)),
        SkinImage::png("sliderBright@2x.png", "slider thumb at twice the size, for large windows",
                       sliderThumb(18, 2)),
    };
}

} // namespace skin
