#include "AppIconPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QFont>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

namespace skin {

void AppIconPainter::drawMark(QPainter& painter, const QRectF& rect) {
    const qreal w = rect.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Rainbow light spilling out under the keycap: a bar, blurred on a layer of its own.
    const int side = static_cast<int>(std::ceil(w));
    QImage light = SkinPainter::canvas(side, side);
    {
        QPainter layer(&light);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setPen(Qt::NoPen);
        layer.setBrush(SkinPainter::rainbow(QPointF(w * 0.14, 0), QPointF(w * 0.86, 0), 255));
        layer.drawRoundedRect(QRectF(w * 0.14, w * 0.8, w * 0.72, w * 0.07), w * 0.035, w * 0.035);
    }
    light = SkinPainter::blurred(light, std::max(1, static_cast<int>(w * 0.045)));
    painter.drawImage(rect.topLeft(), light);
    painter.drawImage(rect.topLeft(), light);

    // Keycap skirt and face.
    const QRectF skirt(rect.left() + w * 0.1, rect.top() + w * 0.08, w * 0.8, w * 0.8);
    QLinearGradient skirtFill(skirt.topLeft(), skirt.bottomLeft());
    skirtFill.setColorAt(0, QColor(0x2C, 0x35, 0x43));
    skirtFill.setColorAt(1, QColor(0x12, 0x16, 0x1D));
    painter.setBrush(skirtFill);
    painter.setPen(QPen(QColor(0x44, 0x50, 0x61), std::max(1.0, w / 128)));
    painter.drawRoundedRect(skirt, w * 0.16, w * 0.16);

    // Rainbow edge along the bottom of the skirt.
    painter.setPen(Qt::NoPen);
    painter.setBrush(SkinPainter::rainbow(skirt.bottomLeft(), skirt.bottomRight(), 255));
    painter.drawRoundedRect(QRectF(skirt.left() + w * 0.1, skirt.bottom() - w * 0.05, skirt.width() - w * 0.2,
                                   std::max(1.5, w * 0.025)),
                            w * 0.01, w * 0.01);

    const QRectF face = skirt.adjusted(w * 0.09, w * 0.06, -w * 0.09, -w * 0.16);
    QLinearGradient faceFill(face.topLeft(), face.bottomLeft());
    faceFill.setColorAt(0, QColor(0x3E, 0x4A, 0x5B));
    faceFill.setColorAt(1, QColor(0x25, 0x2D, 0x39));
    painter.setBrush(faceFill);
    painter.setPen(QPen(QColor(255, 255, 255, 40), std::max(1.0, w / 160)));
    painter.drawRoundedRect(face, w * 0.1, w * 0.1);

    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(w * 0.24)));
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    painter.setFont(font);
    painter.setPen(palette::glyphBright);
    painter.drawText(face, Qt::AlignCenter, QStringLiteral("QX"));
    painter.restore();
}

QImage AppIconPainter::icon(int size) {
    QImage image = SkinPainter::canvas(size, size);
    SkinPainter p(image);
    drawMark(p.painter(), QRectF(0, 0, size, size));
    return image;
}

} // namespace skin
