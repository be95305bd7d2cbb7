#include "KeyboardPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"
#include "keyboard/KeyTable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>

namespace skin {

namespace {

QRectF designRect(const qx::KeyEntry& key) {
    return QRectF(key.rect.left, key.rect.top, key.rect.right - key.rect.left,
                  key.rect.bottom - key.rect.top);
}

// Keys whose legend stands out in the accent colour.
bool isAccentKey(std::string_view name) {
    return name == "Esc" || name == "Enter" || name == "PadEn";
}

} // namespace

QString KeyboardPainter::legend(int index) {
    const qx::KeyEntry& key = qx::keyTable()[static_cast<std::size_t>(index)];
    const QString name =
        QString::fromLatin1(key.nameView().data(), static_cast<qsizetype>(key.nameView().size()));
    // Rows whose display names are not what their keycaps show.
    static const QHash<int, QString> byRow = {
        {27, "="}, {28, "Bksp"}, {44, "["}, {45, "]"}, {62, "'"}, {77, ","}, {78, "."},
        {81, "↑"}, {85, "Ent"},  {89, ""},  {93, "←"}, {94, "↓"}, {95, "→"},
    };
    if (const auto it = byRow.constFind(index); it != byRow.constEnd())
        return it.value();
    if (name.startsWith("Pad") && name.size() > 3)
        return name.mid(3);
    return name;
}

void KeyboardPainter::drawCase(QPainter& painter, const QRectF& keys) {
    const QRectF shell = keys.adjusted(-13, -14, 13, 14);
    // Rainbow backlight spilling out under the case.
    QImage light = SkinPainter::canvas(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
    {
        QPainter layer(&light);
        layer.setRenderHint(QPainter::Antialiasing);
        QLinearGradient rainbow(shell.topLeft(), shell.topRight());
        const QColor stops[] = {{0xFF, 0x3B, 0x5C}, {0xFF, 0xB0, 0x2E}, {0x3D, 0xE0, 0x7A},
                                {0x2E, 0xD3, 0xFF}, {0x3B, 0x6B, 0xFF}, {0xC2, 0x4B, 0xFF}};
        for (int i = 0; i < 6; ++i)
            rainbow.setColorAt(i / 5.0, stops[i]);
        layer.setPen(Qt::NoPen);
        layer.setBrush(rainbow);
        layer.setOpacity(0.55);
        layer.drawRoundedRect(shell.adjusted(30, shell.height() - 10, -30, 4), 6, 6);
    }
    painter.drawImage(0, 0, SkinPainter::blurred(light, 7));

    QLinearGradient body(shell.topLeft(), shell.bottomLeft());
    body.setColorAt(0, QColor(0x2A, 0x32, 0x3E));
    body.setColorAt(1, QColor(0x15, 0x19, 0x20));
    painter.setBrush(body);
    painter.setPen(QPen(QColor(0x45, 0x50, 0x60), 1));
    painter.drawRoundedRect(shell.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The sunk plate the keys sit in, lit faintly from below by the keys' LEDs.
    const QRectF plate = keys.adjusted(-6, -6, 6, 6);
    painter.setPen(QPen(QColor(0x0A, 0x0C, 0x10), 1));
    painter.setBrush(QColor(0x0D, 0x10, 0x15));
    painter.drawRoundedRect(plate, 8, 8);
    QLinearGradient glow(plate.topLeft(), plate.topRight());
    glow.setColorAt(0, QColor(0x2E, 0xD3, 0xFF, 40));
    glow.setColorAt(0.5, QColor(0x2E, 0x9B, 0xFF, 50));
    glow.setColorAt(1, QColor(0x8B, 0x5C, 0xFF, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(plate.adjusted(1, 1, -1, -1), 7, 7);
}

void KeyboardPainter::drawKeycap(QPainter& painter, const QRectF& rect, const QString& legend, bool accent) {
    // The cap fills exactly its rectangle: skirt first, then the top face set in from it.
    QLinearGradient skirt(rect.topLeft(), rect.bottomLeft());
    skirt.setColorAt(0, QColor(0x33, 0x3B, 0x47));
    skirt.setColorAt(1, QColor(0x1B, 0x20, 0x28));
    painter.setBrush(skirt);
    painter.setPen(QPen(QColor(0x07, 0x09, 0x0C), 1));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);

    const QRectF face = rect.adjusted(2.5, 1.5, -2.5, -3.5);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0, QColor(0x41, 0x4A, 0x58));
    top.setColorAt(1, QColor(0x30, 0x37, 0x42));
    painter.setBrush(top);
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    painter.drawRoundedRect(face, 2.5, 2.5);

    if (legend.isEmpty())
        return;
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(legend.size() > 2 ? 7 : 9);
    // Long legends shrink until they fit the face.
    while (font.pixelSize() > 5 && QFontMetricsF(font).horizontalAdvance(legend) > face.width() - 2)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(accent ? palette::accentLight : QColor(0xE4, 0xE9, 0xF0));
    painter.drawText(face, Qt::AlignCenter, legend);
}

QImage KeyboardPainter::picture() {
    QImage image = SkinPainter::canvas(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
    SkinPainter p(image);
    QRectF keys;
    for (const qx::KeyEntry& key : qx::keyTable())
        if (!key.rect.isEmpty())
            keys = keys.united(designRect(key));
    drawCase(p.painter(), keys);
    for (const qx::KeyEntry& key : qx::keyTable())
        if (!key.rect.isEmpty())
            drawKeycap(p.painter(), designRect(key), legend(key.index), isAccentKey(key.nameView()));
    return image;
}

std::vector<SkinImage> KeyboardPainter::images() {
    return {SkinImage::png("keyboard61.png", "keyboard picture; keycaps lie on the key table's rectangles",
                           picture())};
}

} // namespace skin
