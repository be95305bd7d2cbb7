/*
 * Paints the button faces as PNG images and pairs each with its skin file name and a description.
 * Every face is a rounded gradient panel with a top highlight from SkinPainter. textButton picks
 * its colours through faceFor, while tabButton and recordButton choose theirs inline and add a
 * glow, a bar or a dot. images() fixes the pixel size for each kind of button.
 */
#include "ButtonPainter.h"

#include "SkinPainter.h"
#include "SkinPalette.h"

namespace skin {

namespace {

// Top and bottom are the panel's gradient ends. highlight is the strength passed to
// SkinPainter::topHighlight.
struct Face {
    QColor top;
    QColor bottom;
    QColor border;
    int highlight;
};

// Normal breaks out of the switch to the shared return at the end, which also answers any value
// outside the three enumerators.
Face faceFor(ButtonPainter::Look look) {
    switch (look) {
    case ButtonPainter::Look::Hover:
        return {palette::accent, palette::accentDark, palette::accentLight, 70};
    case ButtonPainter::Look::Selected:
        return {palette::accentDark, palette::accentDeep, palette::accent, 40};
    case ButtonPainter::Look::Normal:
        break;
    }
    return {palette::controlTop, palette::controlBottom, palette::controlBorder, 30};
}

} // namespace

// The panel fills the whole canvas, so the face is exactly `size` with no margin.
QImage ButtonPainter::textButton(QSize size, qreal radius, Look look) {
    QImage image = SkinPainter::canvas(size.width(), size.height());
    SkinPainter p(image);
    const Face face = faceFor(look);
    const QRectF rect(0, 0, size.width(), size.height());
    p.roundPanel(rect, radius, face.top, face.bottom, face.border);
    p.topHighlight(rect, radius, face.highlight);
    return image;
}

// The radius is fixed at 6 for any size. The Normal look returns early, so it never gets the side
// bar.
QImage ButtonPainter::tabButton(QSize size, Look look) {
    QImage image = SkinPainter::canvas(size.width(), size.height());
    SkinPainter p(image);
    const QRectF rect(0, 0, size.width(), size.height());
    const qreal radius = 6;
    if (look == Look::Normal) {
        p.roundPanel(rect, radius, palette::controlTop, palette::controlBottom, palette::controlBorder);
        p.topHighlight(rect, radius, 26);
        return image;
    }
    if (look == Look::Hover) {
        p.roundPanel(rect, radius, palette::controlHoverTop, palette::controlHoverBottom, palette::accent);
        p.topHighlight(rect, radius, 40);
    } else {
        p.roundPanel(rect, radius, palette::accent, palette::accentDark, palette::accentLight);
        // The glow is centred on the bottom edge. At 248 x 30 it spreads about 111.6 pixels
        // sideways and 18 upwards, lifting the lower middle of the chosen tab.
        p.glow(QPointF(rect.center().x(), rect.bottom()), rect.width() * 0.45, rect.height() * 0.6,
               QColor(255, 255, 255, 40));
        p.topHighlight(rect, radius, 80);
    }
    // A short bar at the left marks the hovered or the chosen profile.
    const QColor bar = look == Look::Selected ? palette::glyphBright : palette::accent;
    p.painter().setPen(Qt::NoPen);
    p.painter().setBrush(bar);
    const qreal barHeight = size.height() * 0.5;
    // The bar is 3 pixels wide at x 7 and half the height, centred. At height 30 it runs from y
    // 7.5 to 22.5.
    p.painter().drawRoundedRect(QRectF(7, (size.height() - barHeight) / 2, 3, barHeight), 1.5, 1.5);
    return image;
}

QImage ButtonPainter::recordButton(QSize size, bool recording) {
    QImage image = SkinPainter::canvas(size.width(), size.height());
    SkinPainter p(image);
    const QRectF rect(0, 0, size.width(), size.height());
    const qreal radius = 5;
    // The dot sits 15 pixels from the left edge and is vertically centred, which leaves the rest
    // of the face free for the program's text.
    const QPointF dot(15, size.height() / 2.0);
    // Recording swaps the roles: a red panel with a white dot, against a neutral panel with a red
    // dot when idle. Each branch sets only the brush the dot will use.
    if (recording) {
        p.roundPanel(rect, radius, palette::danger, palette::dangerDark, QColor(0xFF, 0x8A, 0x8E));
        p.topHighlight(rect, radius, 70);
        p.glow(dot, 9, 9, QColor(255, 255, 255, 150));
        p.painter().setBrush(palette::glyphBright);
    } else {
        p.roundPanel(rect, radius, palette::controlTop, palette::controlBottom, palette::controlBorder);
        p.topHighlight(rect, radius, 30);
        p.glow(dot, 9, 9, QColor(0xE5, 0x48, 0x4D, 110));
        p.painter().setBrush(palette::danger);
    }
    // The pen is cleared only here, after the brush has been chosen in either branch, so the dot
    // has no outline.
    p.painter().setPen(Qt::NoPen);
    p.painter().drawEllipse(dot, 4.5, 4.5);
    return image;
}

// Sizes are in pixels and set the exact image sizes of the skin files listed below.
std::vector<SkinImage> ButtonPainter::images() {
    const QSize dialogButton(80, 30);
    const QSize toolButton(103, 31);
    const QSize tab(248, 30);
    const QSize record(158, 29);
    return {
        SkinImage::png("btn_nr.png", "dialog button (OK, Cancel, Apply, key kinds), normal",
                       textButton(dialogButton, 5, Look::Normal)),
        SkinImage::png("btn_ov.png", "dialog button, hover and pressed",
                       textButton(dialogButton, 5, Look::Hover)),
        SkinImage::png("define_nr.png", "macro editor tool button, normal",
                       textButton(toolButton, 5, Look::Normal)),
        SkinImage::png("define_ov.png", "macro editor tool button, hover and pressed",
                       textButton(toolButton, 5, Look::Hover)),
        SkinImage::png("button_nr.png", "main window profile tab / wide button, normal",
                       tabButton(tab, Look::Normal)),
        SkinImage::png("button_ov.png", "main window profile tab / wide button, hover",
                       tabButton(tab, Look::Hover)),
        SkinImage::png("button_dn.png", "main window profile tab, selected", tabButton(tab, Look::Selected)),
        SkinImage::png("recbtn_nr.png", "macro record button, idle", recordButton(record, false)),
        SkinImage::png("recbtn_dn.png", "macro record button, recording", recordButton(record, true)),
    };
}

} // namespace skin
