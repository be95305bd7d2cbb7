/*
 * Gathers the images of seven painters into one list and writes them to disk, saving pictures as
 * PNG and writing prepared GIF bytes unchanged. The three public entry points (skin folder, single
 * icon, icon-theme layout) all go through the private write. Each prints one report line per file
 * and folds failures into its boolean result instead of stopping at the first one.
 */
#include "SkinGenerator.h"

#include "AnimationPainter.h"
#include "AppIconPainter.h"
#include "ButtonPainter.h"
#include "ControlPainter.h"
#include "DialogBackgroundPainter.h"
#include "GlyphPainter.h"
#include "IconStripPainter.h"
#include "KeyboardPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace skin {

std::vector<SkinImage> SkinGenerator::skinImages() {
    std::vector<SkinImage> all;
    // Groups are appended in this order, so the report lists dialog backgrounds first and keyboard
    // images last. A name repeated across groups would be written twice, and the later file
    // replaces the earlier one.
    for (auto&& group : {DialogBackgroundPainter::images(), ButtonPainter::images(), GlyphPainter::images(),
                         ControlPainter::images(), IconStripPainter::images(), AnimationPainter::images(),
                         KeyboardPainter::images()})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

bool SkinGenerator::write(const SkinImage& image, const QString& path) {
    // An empty gifData selects PNG encoding of the picture; otherwise the bytes are written as
    // they are, and a short write counts as failure.
    if (image.gifData.isEmpty())
        return image.image.save(path, "PNG");
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(image.gifData) == image.gifData.size();
}

bool SkinGenerator::writeSkin(const QString& folder, QTextStream& report) {
    if (!QDir().mkpath(folder)) {
        report << "cannot create " << folder << "\n";
        return false;
    }
    bool ok = true;
    for (const SkinImage& image : skinImages()) {
        const QString path = QDir(folder).filePath(image.name);
        const bool written = write(image, path);
        // Failures are combined after the write, so one failed file does not skip the remaining
        // images.
        ok = ok && written;
        // The name is left-aligned in 20 characters and the size in 10, e.g. "32x32" plus five
        // spaces. qSetFieldWidth(0) resets the width so the purpose is not padded. A failed row
        // carries the "FAILED " prefix, which shifts that row's columns.
        report << (written ? "" : "FAILED ") << qSetFieldWidth(20) << Qt::left << image.name
               << qSetFieldWidth(0) << qSetFieldWidth(10)
               << QString("%1x%2").arg(image.size().width()).arg(image.size().height()) << qSetFieldWidth(0)
               << image.purpose << "\n";
    }
    return ok;
}

bool SkinGenerator::writeIcon(const QString& path, QTextStream& report) {
    const SkinImage icon =
        SkinImage::png(QFileInfo(path).fileName(), "application icon", AppIconPainter::icon(kIconSize));
    const bool written = write(icon, path);
    report << (written ? "wrote " : "FAILED ") << path << "\n";
    return written;
}

bool SkinGenerator::writeThemeIcons(const QString& folder, QTextStream& report) {
    bool ok = true;
    // mkpath runs first, and the writer is not called when the folder cannot be made, because &&
    // short-circuits.
    auto writeFile = [&](const QString& subfolder, const QString& fileName, auto&& writer) {
        const QDir dir(QDir(folder).filePath(subfolder));
        const QString path = dir.filePath(fileName);
        const bool written = QDir().mkpath(dir.path()) && writer(path);
        ok = ok && written;
        report << (written ? "wrote " : "FAILED ") << path << "\n";
    };
    for (const int size : kThemeIconSizes) {
        const SkinImage icon = SkinImage::png(kIconName, "application icon", AppIconPainter::icon(size));
        // For size 48 this gives folder/48x48/apps/qxkeyboarddriver.png.
        writeFile(QString("%1x%1/apps").arg(size), QString(kIconName) + ".png",
                  [&](const QString& path) { return write(icon, path); });
    }
    // The SVG is written here directly rather than through write, because it is raw bytes and not
    // a SkinImage.
    writeFile("scalable/apps", QString(kIconName) + ".svg", [](const QString& path) {
        QFile file(path);
        const QByteArray svg = AppIconPainter::svg(kIconSize);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(svg) == svg.size();
    });
    return ok;
}

} // namespace skin
