/*
 * Assembles a complete skin folder inside a temporary directory. The constructor first copies
 * every file of the given folder into it. It then calls ensure for a fixed list of image names,
 * and ensure paints a plain gradient button only where the copy left that name absent, recording
 * each name it painted. Last, it cuts a region out of bg.png and saves it as gallery_stage.png,
 * the background every scene stage uses. The files belong to the QTemporaryDir member, so the
 * folder lasts only as long as the object.
 */
#include "FallbackSkin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

FallbackSkin::FallbackSkin(const QString& realSkin) : m_real(realSkin) {
    const QDir real(realSkin);
    // entryList with QDir::Files lists plain files only, so subfolders are not copied; if realSkin
    // does not exist the list is empty and every image below gets painted.
    for (const QString& name : real.entryList(QDir::Files)) {
        QFile::copy(real.filePath(name), m_dir.filePath(name));
    }
    const QColor panel(38, 41, 48);
    const QColor accent(26, 137, 216);
    // These calls must come after the copy, because ensure keeps any file already present; the
    // sizes match the geometry the scenes give each control, e.g. btn_nr at 100x34 and button_nr
    // at 248x30.
    ensure(QStringLiteral("bg.png"), QSize(1000, 640), panel);
    ensure(QStringLiteral("btn_nr.png"), QSize(100, 34), QColor(58, 62, 72));
    ensure(QStringLiteral("btn_ov.png"), QSize(100, 34), accent);
    ensure(QStringLiteral("define_nr.png"), QSize(103, 31), QColor(58, 62, 72));
    ensure(QStringLiteral("define_ov.png"), QSize(103, 31), accent);
    ensure(QStringLiteral("button_nr.png"), QSize(248, 30), QColor(58, 62, 72));
    ensure(QStringLiteral("button_ov.png"), QSize(248, 30), QColor(72, 78, 92));
    ensure(QStringLiteral("button_dn.png"), QSize(248, 30), accent);
    ensure(QStringLiteral("check_nr.png"), QSize(16, 16), QColor(90, 94, 104));
    ensure(QStringLiteral("check_nr2.png"), QSize(16, 16), QColor(90, 94, 104));
    ensure(QStringLiteral("check_ov.png"), QSize(16, 16), QColor(120, 126, 140));
    ensure(QStringLiteral("check_dn.png"), QSize(16, 16), accent, QStringLiteral("✓"));
    ensure(QStringLiteral("lightmodelist.png"), QSize(248, 20), QColor(58, 62, 72), QStringLiteral("▾"));
    ensure(QStringLiteral("sliderBright.png"), QSize(12, 20), QColor(220, 220, 220));
    ensure(QStringLiteral("UP_N.png"), QSize(16, 16), QColor(60, 170, 90), QStringLiteral("↑"));
    ensure(QStringLiteral("DN_N.png"), QSize(16, 16), QColor(200, 80, 60), QStringLiteral("↓"));
    ensure(QStringLiteral("TM_N.png"), QSize(16, 16), QColor(200, 170, 40), QStringLiteral("t"));
    // The stages the controls are shown on: a plain part of the main window's picture, so that
    // stretching it to small stages does not squeeze its title into them.
    QImage(m_dir.filePath(QStringLiteral("bg.png")))
        .copy(30, 140, 240, 460)
        .save(m_dir.filePath(QStringLiteral("gallery_stage.png")), "PNG");
}

void FallbackSkin::ensure(const QString& name, QSize size, const QColor& colour, const QString& mark) {
    // A copied real image always wins: it is neither repainted nor added to m_standIns.
    if (QFile::exists(m_dir.filePath(name))) {
        return;
    }
    QImage image(size, QImage::Format_ARGB32);
    // The transparent fill keeps the corners outside the rounded rectangle see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Vertical gradient from a 115% lighter top to a 115% darker bottom, with a border 140%
    // lighter than the colour.
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, colour.lighter(115));
    shade.setColorAt(1, colour.darker(115));
    painter.setPen(colour.lighter(140));
    painter.setBrush(shade);
    // Only an image whose shorter side exceeds 100 pixels gets square corners; in this list that
    // is bg.png (1000x640, shorter side 640), and the rest get a radius of 3.
    const qreal radius = std::min(size.width(), size.height()) > 100 ? 0 : 3;
    // The half-pixel inset puts the one-pixel border fully inside the image instead of half of it
    // being clipped at the edge.
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (!mark.isEmpty()) {
        painter.setPen(Qt::white);
        // The mark is drawn white, right-aligned with a 2-pixel margin and vertically centred,
        // e.g. the arrow at the right end of the 248-wide list face.
        painter.drawText(image.rect().adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, mark);
    }
    // The painter is ended before saving so that all drawing is flushed into the image.
    painter.end();
    image.save(m_dir.filePath(name), "PNG");
    m_standIns.append(name);
}
