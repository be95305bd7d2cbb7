/*
 * Paints the small list icons into strips of 16-pixel cells, then flattens them onto the opaque
 * key colour. strip gives each CellPainter its own cell of a transparent canvas, translated and
 * clipped so that nothing spills into the next cell. flattenOnKey then turns faint pixels into
 * palette::stripKey and keeps the others opaque. The cell painters draw in 16 x 16 coordinates and
 * share the document and arrow helpers. Half-pixel coordinates put 1-pixel pens on whole pixels.
 */
#include "IconStripPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

namespace {

// Pixels with less coverage than this become transparent red.
constexpr int kCoverageThreshold = 96;

// A page with a folded corner. The path cuts the corner from (9.5, 1.5) to (12.5, 4.5), and the
// polyline draws the fold's crease.
void document(QPainter& painter, const QColor& paper, const QColor& edge) {
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    painter.setPen(QPen(edge, 1));
    painter.setBrush(paper);
    painter.drawPath(page);
    painter.drawPolyline(QPolygonF() << QPointF(9.5, 1.5) << QPointF(9.5, 4.5) << QPointF(12.5, 4.5));
}

// A seven-point arrow: the tip, the two barb ends and the shaft corners. The shaft is 5 wide, from
// x 5.5 to 10.5. The downward shape mirrors the upward one about y = 8, and the outline is the
// fill darkened by 160.
void arrow(QPainter& painter, const QColor& colour, bool pointingUp) {
    QPolygonF shape;
    if (pointingUp)
        shape << QPointF(8, 2) << QPointF(14, 8.5) << QPointF(10.5, 8.5) << QPointF(10.5, 14)
              << QPointF(5.5, 14) << QPointF(5.5, 8.5) << QPointF(2, 8.5);
    else
        shape << QPointF(8, 14) << QPointF(14, 7.5) << QPointF(10.5, 7.5) << QPointF(10.5, 2)
              << QPointF(5.5, 2) << QPointF(5.5, 7.5) << QPointF(2, 7.5);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    painter.drawPolygon(shape);
}

} // namespace

// Pixels with alpha below 96 become the key. All others keep their stored red, green and blue
// channels and lose their alpha, so a pixel with alpha 200 keeps its stored channel values as they
// are.
QImage IconStripPainter::flattenOnKey(const QImage& drawn) {
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            // Premultiplied colour is the colour composed over black.
            const QRgb pixel = in[x];
            line[x] = qAlpha(pixel) < kCoverageThreshold ? palette::stripKey.rgb()
                                                         : qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
            // A drawn pixel must never be the key colour itself.
            if (qAlpha(pixel) >= kCoverageThreshold && line[x] == palette::stripKey.rgb())
                line[x] = qRgb(254, 0, 0);
        }
    }
    return out;
}

QImage IconStripPainter::strip(const std::vector<CellPainter>& cells) {
    // Width is 16 times the cell count; two cells give 32 x 16.
    QImage drawn = SkinPainter::canvas(kCell * static_cast<int>(cells.size()), kCell);
    {
        // The SkinPainter lives only in this inner scope, so painting on `drawn` has ended before
        // flattenOnKey reads it.
        SkinPainter p(drawn);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // save and restore keep each cell's translation, clip, pen and brush from carrying
            // over into the next cell.
            p.painter().save();
            // Cell i starts at x = 16 i, so the third cell starts at 32.
            p.painter().translate(static_cast<qreal>(kCell) * static_cast<qreal>(i), 0);
            p.painter().setClipRect(QRectF(0, 0, kCell, kCell));
            cells[i](p.painter());
            p.painter().restore();
        }
    }
    return flattenOnKey(drawn);
}

void IconStripPainter::folderClosed(QPainter& painter) {
    painter.setPen(QPen(QColor(0x9A, 0x64, 0x12), 1));
    // The gradient runs from y 4 to 14, the folder's top to its bottom.
    QLinearGradient body(QPointF(0, 4), QPointF(0, 14));
    body.setColorAt(0, QColor(0xFF, 0xCF, 0x6B));
    body.setColorAt(1, palette::amber.darker(115));
    painter.setBrush(body);
    QPainterPath folder;
    // The tab runs from x 1.5 to 6, then slopes down to 7.5 at y 5, where the body starts.
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6, 3.5);
    folder.lineTo(7.5, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    painter.drawPath(folder);
    // A light line just under the top edge, as a rim highlight.
    painter.setPen(QPen(QColor(255, 240, 200, 200), 1));
    painter.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
}

void IconStripPainter::folderOpen(QPainter& painter) {
    painter.setPen(QPen(QColor(0x9A, 0x64, 0x12), 1));
    painter.setBrush(palette::amber.darker(130));
    // The back panel is drawn first and darker. Its right edge stops at y 7, and it slopes back to
    // the bottom-left corner.
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 7);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    painter.drawPath(back);
    QLinearGradient flap(QPointF(0, 7), QPointF(0, 14));
    flap.setColorAt(0, QColor(0xFF, 0xDD, 0x8A));
    flap.setColorAt(1, palette::amber);
    painter.setBrush(flap);
    QPolygonF front;
    // The front flap is drawn over the back panel as a trapezoid. Its top edge sits at y 7.5 and
    // reaches out to x 15, wider than the back, so the folder looks open.
    front << QPointF(3.5, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5) << QPointF(1.5, 13.5);
    painter.drawPolygon(front);
}

void IconStripPainter::macroInUse(QPainter& painter) {
    document(painter, QColor(0xD7, 0xEC, 0xFF), palette::accentDark);
    // A lit dot: this macro sits in one of the profile's five slots.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::accent);
    painter.drawEllipse(QPointF(8, 10), 2.6, 2.6);
}

void IconStripPainter::macroIdle(QPainter& painter) {
    // A grey page with two text lines and no dot.
    document(painter, QColor(0xB8, 0xC0, 0xCB), QColor(0x5E, 0x69, 0x78));
    painter.setPen(QPen(QColor(0x6E, 0x79, 0x88), 1));
    painter.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
    painter.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
}

void IconStripPainter::keyUp(QPainter& painter) {
    // A released key shows in light grey; a pressed key (keyDown) shows in the accent colour.
    arrow(painter, QColor(0xC9, 0xD1, 0xDB), true);
}

void IconStripPainter::keyDown(QPainter& painter) {
    arrow(painter, palette::accent, false);
}

// A clock: an amber face of radius 6.5, with one hand 4 units up from the centre and one toward
// the lower right.
void IconStripPainter::delay(QPainter& painter) {
    painter.setPen(QPen(palette::amber.darker(150), 1));
    painter.setBrush(palette::amber);
    painter.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    painter.setPen(QPen(QColor(0x2A, 0x1A, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    painter.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
}

std::vector<SkinImage> IconStripPainter::images() {
    // Five files. The first two strips hold two cells (32 x 16); the other three hold one cell
    // each.
    return {
        SkinImage::png("closeopen.png", "macro tree folder icons: closed, open (red = transparent)",
                       strip({folderClosed, folderOpen})),
        SkinImage::png("FILE.png", "macro tree macro icons: in use, not in use (red = transparent)",
                       strip({macroInUse, macroIdle})),
        SkinImage::png("UP_N.png", "macro step list icon: key released", strip({keyUp})),
        SkinImage::png("DN_N.png", "macro step list icon: key pressed", strip({keyDown})),
        SkinImage::png("TM_N.png", "macro step list icon: delay", strip({delay})),
    };
}

} // namespace skin
