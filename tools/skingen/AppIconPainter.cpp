/*
 * Builds the keycap mark once as data and renders it two ways. parts() lays out four rounded
 * rectangles as fractions of the square's width, bottom first, and label() places the text on the
 * last of them. drawMark paints those parts with QPainter and sends blurred parts through a
 * separate layer. svg() writes the same parts as SVG gradients, rects and blur filters, with the
 * label turned into glyph outlines. Both renderers call parts() and label() afresh, so a layout
 * change reaches the picture and the SVG alike.
 */
#include "AppIconPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace skin {

// Every measure is a fraction of the width w, and the height is taken to equal it, so the mark
// scales with the square. The bar is moved by translated(at) and the skirt starts from
// rect.left()/top(), so both follow rect's origin.
std::vector<AppIconPainter::Part> AppIconPainter::parts(const QRectF& rect) {
    const qreal w = rect.width();
    const QPointF at = rect.topLeft();
    std::vector<Part> parts;

    // Rainbow light spilling out under the keycap: a bar, blurred and drawn twice.
    const QRectF bar = QRectF(w * 0.14, w * 0.8, w * 0.72, w * 0.07).translated(at);
    // Blur is 4.5% of the width, at least 1, truncated: a 256 icon gives 11.52, so 11. The rainbow
    // runs horizontally across the bar's span, from 0.14w to 0.86w.
    parts.push_back({bar, w * 0.035,
                     SkinPainter::rainbow(at + QPointF(w * 0.14, 0), at + QPointF(w * 0.86, 0), 255),
                     QPen(Qt::NoPen), std::max(1, static_cast<int>(w * 0.045)), 2});

    // Keycap skirt.
    const QRectF skirt(rect.left() + w * 0.1, rect.top() + w * 0.08, w * 0.8, w * 0.8);
    QLinearGradient skirtFill(skirt.topLeft(), skirt.bottomLeft());
    skirtFill.setColorAt(0, QColor(0x2C, 0x35, 0x43));
    skirtFill.setColorAt(1, QColor(0x12, 0x16, 0x1D));
    // Outline width is w/128 with a floor of one pixel, so 2 at 256 and 1 at 64.
    parts.push_back({skirt, w * 0.16, skirtFill, QPen(QColor(0x44, 0x50, 0x61), std::max(1.0, w / 128))});

    // Rainbow edge along the bottom of the skirt.
    parts.push_back({QRectF(skirt.left() + w * 0.1, skirt.bottom() - w * 0.05, skirt.width() - w * 0.2,
                            std::max(1.5, w * 0.025)),
                     w * 0.01, SkinPainter::rainbow(skirt.bottomLeft(), skirt.bottomRight(), 255)});

    // Keycap face.
    const QRectF face = skirt.adjusted(w * 0.09, w * 0.06, -w * 0.09, -w * 0.16);
    // The face is inset more at the bottom (0.16w) than the top (0.06w), which leaves the skirt's
    // lower band and its rainbow edge visible below it.
    QLinearGradient faceFill(face.topLeft(), face.bottomLeft());
    faceFill.setColorAt(0, QColor(0x3E, 0x4A, 0x5B));
    faceFill.setColorAt(1, QColor(0x25, 0x2D, 0x39));
    // The face must stay the last part, because label() takes parts(rect).back() as its text box.
    parts.push_back({face, w * 0.1, faceFill, QPen(QColor(255, 255, 255, 40), std::max(1.0, w / 160))});
    return parts;
}

// Font size is 24% of the width with a floor of 6 pixels: 61 at 256. The 96% letter spacing draws
// the two letters slightly closer together.
AppIconPainter::Label AppIconPainter::label(const QRectF& rect) {
    const qreal w = rect.width();
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(w * 0.24)));
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    // On the keycap's face, the last part.
    return {parts(rect).back().rect, font, palette::glyphBright, QStringLiteral("QX")};
}

// save() and restore() hand the caller's painter back with its brush, pen, font and hints
// unchanged.
void AppIconPainter::drawMark(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The side is rounded up so that a fractional width still fits on the whole-pixel layer.
    const int side = static_cast<int>(std::ceil(rect.width()));
    for (const Part& part : parts(rect)) {
        if (part.blur == 0) {
            painter.setBrush(part.fill);
            painter.setPen(part.outline);
            painter.drawRoundedRect(part.rect, part.radius, part.radius);
            continue;
        }
        // The layer holds only this part, so the blur softens it alone and not what lies beneath
        // it.
        QImage layer = SkinPainter::canvas(side, side);
        {
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            layerPainter.translate(-rect.topLeft());
            layerPainter.setPen(part.outline);
            layerPainter.setBrush(part.fill);
            layerPainter.drawRoundedRect(part.rect, part.radius, part.radius);
        }
        layer = SkinPainter::blurred(layer, part.blur);
        // Each copy is laid over the last, which strengthens the glow without widening it.
        for (int copy = 0; copy < part.copies; ++copy)
            painter.drawImage(rect.topLeft(), layer);
    }
    // The label is drawn after every part, so it sits on top of the face.
    const Label text = label(rect);
    painter.setFont(text.font);
    painter.setPen(text.colour);
    painter.drawText(text.box, Qt::AlignCenter, text.text);
    painter.restore();
}

QImage AppIconPainter::icon(int size) {
    QImage image = SkinPainter::canvas(size, size);
    SkinPainter p(image);
    drawMark(p.painter(), QRectF(0, 0, size, size));
    return image;
}

namespace {

QString number(qreal value) {
    return QString::number(value, 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

// The opacity attribute appears only for colours that are not fully opaque: alpha 40 gives 40/255
// ≈ 0.157, written as 0.16.
QString colourAttributes(const QString& name, const QColor& colour) {
    QString text = QString(" %1=\"%2\"").arg(name, colour.name(QColor::HexRgb));
    if (colour.alpha() != 255)
        text += QString(" %1-opacity=\"%2\"").arg(name, number(colour.alphaF()));
    return text;
}

// A cubic in QPainterPath takes three elements: the curveTo, then two data elements for the second
// control point and the end point. They are read together, and i is moved past them.
QString pathData(const QPainterPath& path) {
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            data += "M" + number(e.x) + " " + number(e.y);
        } else if (e.isLineTo()) {
            data += "L" + number(e.x) + " " + number(e.y);
        } else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += "C" + number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " + number(c2.y) + " " +
                    number(end.x) + " " + number(end.y);
            i += 2;
        }
    }
    return data;
}

} // namespace

QByteArray AppIconPainter::svg(int size) {
    const QRectF rect(0, 0, size, size);
    QString defs;
    QString body;
    int index = 0;
    for (const Part& part : parts(rect)) {
        const QString id = QString::number(index++);
        // userSpaceOnUse makes the gradient use the same pixel coordinates that parts() gave the
        // QLinearGradient.
        defs +=
            QString("    <linearGradient id=\"fill%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
                    "x2=\"%4\" y2=\"%5\">\n")
                .arg(id, number(part.fill.start().x()), number(part.fill.start().y()),
                     number(part.fill.finalStop().x()), number(part.fill.finalStop().y()));
        for (const QGradientStop& stop : part.fill.stops())
            defs += QString("      <stop offset=\"%1\"%2/>\n")
                        .arg(number(stop.first), colourAttributes("stop-color", stop.second));
        defs += "    </linearGradient>\n";
        QString element =
            QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"url(#fill%6)\"")
                .arg(number(part.rect.x()), number(part.rect.y()), number(part.rect.width()),
                     number(part.rect.height()), number(part.radius), id);
        if (part.outline.style() != Qt::NoPen)
            element += colourAttributes("stroke", part.outline.color()) +
                       QString(" stroke-width=\"%1\"").arg(number(part.outline.widthF()));
        // The filter region is doubled on each axis so the blur is not clipped at the rect's own
        // bounds. A blur of 11 gives a deviation of sqrt(132) ≈ 11.49.
        if (part.blur > 0) {
            // Three box-blur passes of radius r spread like a Gaussian of deviation sqrt(r(r+1)).
            defs += QString("    <filter id=\"blur%1\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">"
                            "<feGaussianBlur stdDeviation=\"%2\"/></filter>\n")
                        .arg(id, number(std::sqrt(part.blur * (part.blur + 1.0))));
            element += QString(" filter=\"url(#blur%1)\"").arg(id);
        }
        // Copies are written as identical elements stacked one over another, as drawMark draws the
        // layer repeatedly.
        for (int copy = 0; copy < part.copies; ++copy)
            body += element + "/>\n";
    }

    const Label text = label(rect);
    const QFontMetricsF metrics(text.font);
    // Centres the advance horizontally. Vertically it centres the ascent-plus-descent block, then
    // moves down by the ascent to reach the baseline, which matches the placement drawText gives
    // with Qt::AlignCenter.
    const QPointF baseline(text.box.center().x() - metrics.horizontalAdvance(text.text) / 2,
                           text.box.center().y() - (metrics.ascent() + metrics.descent()) / 2 +
                               metrics.ascent());
    QPainterPath glyphs;
    glyphs.addText(baseline, text.font, text.text);
    // The path's fill rule is carried over so overlapping glyph contours fill as they would in Qt.
    body += QString("  <path fill-rule=\"%1\"%2 d=\"%3\"/>\n")
                .arg(glyphs.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd",
                     colourAttributes("fill", text.colour), pathData(glyphs));

    QString document;
    QTextStream out(&document);
    // The viewBox equals width and height, so one SVG unit is one pixel at the nominal size.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 "
                   "%1\">\n")
               .arg(size)
        << "  <defs>\n"
        << defs << "  </defs>\n"
        << body << "</svg>\n";
    return document.toUtf8();
}

} // namespace skin
