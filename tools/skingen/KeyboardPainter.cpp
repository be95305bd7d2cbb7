/*
 * Builds the keyboard picture on a transparent canvas of the design picture size. picture unites
 * the rectangles of every key in qx::keyTable that has a non-empty rectangle into one bounding
 * box. drawCase paints the backlight, case and sunk plate around that box. Only after that are the
 * keycaps painted, so they lie on top of the case.
 */
#include "KeyboardPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"
#include "core/keyboard/KeyTable.h"

#include <QLinearGradient>

namespace skin {

namespace {

// KeyEntry rectangles store edges, and this turns them into a position plus a size. A key with
// left 10 and right 40 becomes 30 wide.
QRectF designRect(const qx::KeyEntry& key) {
    return QRectF(key.rect.left, key.rect.top, key.rect.right - key.rect.left,
                  key.rect.bottom - key.rect.top);
}

} // namespace

void KeyboardPainter::drawCase(SkinPainter& p, const QRectF& keys) {
    QPainter& painter = p.painter();
    // The case reaches 13 pixels past the keys at the sides and 14 above and below them.
    const QRectF shell = keys.adjusted(-13, -14, 13, 14);
    // Rainbow backlight spilling out under the case.
    QImage light = SkinPainter::canvas(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
    {
        QPainter layer(&light);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setPen(Qt::NoPen);
        layer.setBrush(SkinPainter::rainbow(shell.topLeft(), shell.topRight(), 140));
        // The strip starts 30 in from each side and runs from 10 above the case's bottom edge to 4
        // below it. Once blurred, it shows only as light spilling under the lower edge.
        layer.drawRoundedRect(shell.adjusted(30, shell.height() - 10, -30, 4), 6, 6);
    }
    // It is drawn before the case, so the case covers everything except the spill.
    painter.drawImage(0, 0, SkinPainter::blurred(light, 7));
    p.roundPanel(shell, 14, QColor(0x2A, 0x32, 0x3E), QColor(0x15, 0x19, 0x20), QColor(0x45, 0x50, 0x60));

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
    // Inset by one pixel so the plate's dark outline stays visible around the glow.
    painter.drawRoundedRect(plate.adjusted(1, 1, -1, -1), 7, 7);
}

void KeyboardPainter::drawKeycap(SkinPainter& p, const QRectF& rect) {
    // The cap fills exactly its rectangle: skirt with its outline first, then the top face set in.
    p.roundPanel(rect, 3.5, QColor(0x33, 0x3B, 0x47), QColor(0x1B, 0x20, 0x28), QColor(0x07, 0x09, 0x0C));
    // The face is set in 2.5 at the sides, 1.5 at the top and 3.5 at the bottom, so the skirt
    // shows thickest below the face.
    const QRectF face = rect.adjusted(2.5, 1.5, -2.5, -3.5);
    p.roundPanel(face, 2.5, QColor(0x41, 0x4A, 0x58), QColor(0x30, 0x37, 0x42), QColor(255, 255, 255, 28));
}

QImage KeyboardPainter::picture() {
    QImage image = SkinPainter::canvas(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
    SkinPainter p(image);
    QRectF keys;
    for (const qx::KeyEntry& key : qx::keyTable())
        if (!key.rect.isEmpty())
            keys = keys.united(designRect(key));
    drawCase(p, keys);
    for (const qx::KeyEntry& key : qx::keyTable())
        if (!key.rect.isEmpty())
            drawKeycap(p, designRect(key));
    return image;
}

std::vector<SkinImage> KeyboardPainter::images() {
    return {SkinImage::png("keyboard61.png",
                           "keyboard picture; keycaps (without legends) lie on the key table's rectangles",
                           picture())};
}

} // namespace skin
