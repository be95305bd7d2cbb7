#include "DialogBackgroundPainter.h"

#include "AppIconPainter.h"
#include "SkinPainter.h"
#include "SkinPalette.h"

#include <QFont>
#include <QLinearGradient>

namespace skin {

namespace {

// A small upright accent bar with a halo, the title mark of the small dialogs.
void titleMark(SkinPainter& p, const QRectF& bar) {
    p.glow(bar.center(), 10, 12, QColor(0x2E, 0x9B, 0xFF, 70));
    p.painter().setPen(Qt::NoPen);
    p.painter().setBrush(palette::accent);
    p.painter().drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
}

void raisedPanel(SkinPainter& p, const QRectF& rect) {
    p.roundPanel(rect, 10, palette::panelTop, palette::panelBottom, palette::panelBorder);
    p.topHighlight(rect, 10, 18);
}

// A darker strip along the bottom for a dialog's buttons, with a divider above it.
void footer(SkinPainter& p, QSize size, int top) {
    QLinearGradient shade(QPointF(0, top), QPointF(0, size.height()));
    shade.setColorAt(0, QColor(0, 0, 0, 60));
    shade.setColorAt(1, QColor(0, 0, 0, 100));
    p.painter().setPen(Qt::NoPen);
    p.painter().setBrush(shade);
    p.painter().drawRect(QRectF(1, top, size.width() - 2, size.height() - top - 1));
    p.painter().setBrush(palette::panelBorder);
    p.painter().drawRect(QRectF(1, top, size.width() - 2, 1));
}

} // namespace

QImage DialogBackgroundPainter::window(QSize size, int headerHeight, bool outlineHeader) {
    QImage image(size, QImage::Format_RGB32);
    SkinPainter p(image);
    QPainter& painter = p.painter();
    const QRectF all(0, 0, size.width(), size.height());

    QLinearGradient body(QPointF(0, headerHeight), QPointF(0, size.height()));
    body.setColorAt(0, palette::bodyTop);
    body.setColorAt(1, palette::bodyBottom);
    painter.fillRect(all, body);
    painter.fillRect(QRectF(0, 0, size.width(), headerHeight), palette::header);
    // Light falling from the title band onto the body; the band itself stays flat.
    painter.save();
    painter.setClipRect(QRectF(0, headerHeight, size.width(), size.height() - headerHeight));
    p.glow(QPointF(size.width() / 2.0, headerHeight), size.width() * 0.45, size.height() * 0.18,
           QColor(0x2E, 0x9B, 0xFF, 18));
    painter.restore();
    painter.fillRect(QRectF(0, headerHeight, size.width(), 1), QColor(0x1B, 0x22, 0x2C));
    p.fadingLine(headerHeight, 0, size.width(), palette::accent);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette::windowBorder);
    painter.setBrush(Qt::NoBrush);
    if (outlineHeader) {
        painter.drawRect(all.adjusted(0, 0, -1, -1));
    } else {
        const qreal right = size.width() - 1;
        const qreal bottom = size.height() - 1;
        painter.drawPolyline(QPolygonF() << QPointF(0, headerHeight + 1) << QPointF(0, bottom)
                                         << QPointF(right, bottom) << QPointF(right, headerHeight + 1));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    return image;
}

QImage DialogBackgroundPainter::mainWindow() {
    const QSize size(1000, 640);
    // The title band is not outlined: the animation at its left edge would cut the line. It
    // holds no artwork of its own: the title (title.png) and the animations are pictures of their
    // own, drawn at the window's scale from their double-size copies on large windows.
    QImage image = window(size, kMainHeaderHeight, false);
    SkinPainter p(image);

    // Left column: profiles, macro editor, lighting, game mode, factory reset, version.
    raisedPanel(p, QRectF(15, 120, 275, 510));
    // Keyboard stage with a soft light behind the picture, and the strip for the dialog buttons.
    const QRectF stage(300, 120, 685, 425);
    raisedPanel(p, stage);
    p.glow(QPointF(635, 290), 340, 150, QColor(0x2E, 0x9B, 0xFF, 30));
    raisedPanel(p, QRectF(300, 558, 685, 72));
    return image;
}

QImage DialogBackgroundPainter::mainTitle(int scale) {
    // Opaque on the title band's own colour, so it sits on the band without a seam.
    QImage image(kMainTitleSize * scale, QImage::Format_RGB32);
    image.fill(palette::header);
    SkinPainter p(image);
    QPainter& painter = p.painter();
    painter.scale(scale, scale);
    // Brand: the mark and a word mark.
    AppIconPainter::drawMark(painter, QRectF(0, 1, 44, 44));
    QFont title("DejaVu Sans");
    title.setBold(true);
    title.setPixelSize(22);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    painter.setFont(title);
    painter.setPen(palette::glyphBright);
    painter.drawText(QRectF(54, 1, 300, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QX KEYBOARD"));
    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(10);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    painter.setFont(subtitle);
    painter.setPen(palette::accentLight);
    painter.drawText(QRectF(55, 29, 300, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("RGB CONFIGURATION CENTER"));
    return image;
}

QImage DialogBackgroundPainter::messageBox() {
    QImage image = window(QSize(530, 200), 40, true);
    SkinPainter p(image);
    titleMark(p, QRectF(16, 12, 3, 16));
    footer(p, image.size(), 140);
    return image;
}

QImage DialogBackgroundPainter::macroEditor() {
    QImage image = window(QSize(724, 446), 50, true);
    SkinPainter p(image);
    AppIconPainter::drawMark(p.painter(), QRectF(18, 10, 30, 30));
    p.well(QRectF(16, 82, 192, 278), 6);       // macro tree (20, 86, 184 x 270)
    p.well(QRectF(209, 84, 192, 274), 6);      // key list (213, 88, 184 x 266)
    raisedPanel(p, QRectF(408, 78, 302, 262)); // recording and repeat settings
    footer(p, image.size(), 394);
    return image;
}

QImage DialogBackgroundPainter::keyFunction() {
    QImage image = window(QSize(724, 446), 58, true);
    SkinPainter p(image);
    titleMark(p, QRectF(10, 21, 3, 20));
    raisedPanel(p, QRectF(12, 76, 216, 242));  // the three kind buttons (20, 93..301, 200 wide)
    raisedPanel(p, QRectF(250, 76, 462, 300)); // the chosen kind's controls
    footer(p, image.size(), 384);
    return image;
}

QImage DialogBackgroundPainter::colourBoard() {
    const QSize size(288, 210);
    QImage image(size, QImage::Format_RGB32);
    SkinPainter p(image);
    const QRectF all(0, 0, size.width(), size.height());
    QLinearGradient body(all.topLeft(), all.bottomLeft());
    body.setColorAt(0, palette::panelTop);
    body.setColorAt(1, palette::bodyBottom);
    p.painter().fillRect(all, body);
    p.glow(QPointF(size.width() / 2.0, 0), size.width() * 0.6, size.height() * 0.35,
           QColor(0x2E, 0x9B, 0xFF, 22));
    p.painter().setRenderHint(QPainter::Antialiasing, false);
    p.painter().setPen(palette::windowBorder);
    p.painter().setBrush(Qt::NoBrush);
    p.painter().drawRect(all.adjusted(0, 0, -1, -1));
    return image;
}

std::vector<SkinImage> DialogBackgroundPainter::images() {
    return {
        SkinImage::png("bg.png", "main window background (1000 x 640 design size)", mainWindow()),
        SkinImage::png("title.png", "main window title in the title band", mainTitle()),
        SkinImage::png("title@2x.png", "title.png at twice the size, for large windows", mainTitle(2)),
        SkinImage::png("msg_nr.png", "message box, input box and progress dialog background", messageBox()),
        SkinImage::png("macro_nr.png", "macro editor background", macroEditor()),
        SkinImage::png("pickfundlg.png", "key-function dialog background", keyFunction()),
        SkinImage::png("colorBg_nr.png", "colour board background", colourBoard()),
    };
}

} // namespace skin
