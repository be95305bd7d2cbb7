#include "SkinImageCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace quillLib {

namespace {

QImage decode(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // Kept as decoded (not premultiplied), so that averages see the stored colour channels.
    return reader.read();
}

} // namespace

std::unordered_map<QString, SkinImageCache::Entry>& SkinImageCache::entries() {
    static std::unordered_map<QString, Entry> cache;
    static const bool cleared = [] {
        // Pixmaps go with the application object, not at exit after it.
        qAddPostRoutine([] { entries().clear(); });
        return true;
    }();
    (void)cleared;
    return cache;
}

void SkinImageCache::prune() {
    std::erase_if(entries(), [](const auto& item) {
        const Entry& e = item.second;
        return (e.image.isNull() || e.image.isDetached()) && (e.pixmap.isNull() || e.pixmap.isDetached());
    });
}

SkinImageCache::Entry& SkinImageCache::entry(const QString& path) {
    prune();
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 bytes = file.size();
    Entry& e = entries()[path];
    if (e.image.isNull() || e.modified != modified || e.bytes != bytes) {
        e = Entry{decode(path), QPixmap(), modified, bytes};
    }
    return e;
}

QImage SkinImageCache::image(const QString& path) {
    return entry(path).image;
}

QPixmap SkinImageCache::pixmap(const QString& path) {
    Entry& e = entry(path);
    if (e.pixmap.isNull() && !e.image.isNull()) {
        e.pixmap = QPixmap::fromImage(e.image);
    }
    return e.pixmap;
}

} // namespace quillLib
