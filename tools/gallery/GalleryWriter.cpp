/*
 * Gathers the gallery's pictures: add saves each one to disk at once and also keeps it in memory.
 * writeOverview uses the kept pictures later to build one sheet, with one row per control name in
 * first-seen order, a label column at the left, and each picture under its state label. Both
 * return whether the PNG could be saved.
 */
#include "GalleryWriter.h"

#include "FontMap.h"

#include <QPainter>
#include <algorithm>

namespace {
// Space between pictures and rows, height of the state label above each picture, and width of the
// column that holds the control name.
constexpr int kGap = 12;
constexpr int kLabel = 18;
constexpr int kRowHeader = 120;
} // namespace

GalleryWriter::GalleryWriter(const QDir& folder) : m_folder(folder) {}

// The file name is control_state.png, e.g. ("button", "hover") gives button_hover.png; the same
// pair added twice overwrites the file but stays twice on the sheet, and a shot is kept even when
// its save fails.
bool GalleryWriter::add(const QString& control, const QString& state, const QImage& image) {
    m_shots.append({control, state, image});
    return image.save(m_folder.filePath(QStringLiteral("%1_%2.png").arg(control, state)), "PNG");
}

bool GalleryWriter::writeOverview() const {
    // Rows in the order the controls were added; each row as wide and tall as its pictures need.
    QList<QString> controls;
    for (const Shot& shot : m_shots) {
        if (!controls.contains(shot.control)) {
            controls.append(shot.control);
        }
    }
    // Each row is kRowHeader plus every picture's width plus a gap, e.g. two pictures 140 wide
    // give 120 + 152 + 152 = 424, and the sheet is the widest row plus one gap; each row's height
    // is its tallest picture plus label and gap.
    int width = 0;
    int height = kGap;
    QList<int> rowHeights;
    for (const QString& control : controls) {
        int rowWidth = kRowHeader;
        int rowHeight = 0;
        for (const Shot& shot : m_shots) {
            if (shot.control == control) {
                rowWidth += shot.image.width() + kGap;
                rowHeight = std::max(rowHeight, shot.image.height());
            }
        }
        width = std::max(width, rowWidth);
        rowHeights.append(rowHeight + kLabel + kGap);
        height += rowHeights.last();
    }
    // With no shots the sheet comes out 12 by 12, plain background only.
    QImage sheet(width + kGap, height, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 52));
    QPainter painter(&sheet);
    painter.setFont(quillLib::pixelFont(QStringLiteral("微软雅黑"), 12));
    painter.setPen(Qt::white);
    int y = kGap;
    for (qsizetype row = 0; row < controls.size(); ++row) {
        // The control name sits level with the tops of the row's pictures, in the left column, 108
        // pixels wide.
        painter.drawText(QRect(kGap, y + kLabel, kRowHeader - kGap, 20), Qt::AlignLeft, controls[row]);
        int x = kRowHeader;
        for (const Shot& shot : m_shots) {
            if (shot.control != controls[row]) {
                continue;
            }
            // The state label fills the 18-pixel strip just above its picture.
            painter.drawText(QRect(x, y, shot.image.width() + kGap, kLabel), Qt::AlignLeft, shot.state);
            painter.drawImage(x, y + kLabel, shot.image);
            x += shot.image.width() + kGap;
        }
        y += rowHeights[row];
    }
    painter.end();
    return sheet.save(m_folder.filePath(QStringLiteral("overview.png")), "PNG");
}
