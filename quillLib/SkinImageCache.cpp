#include "SkinImageCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quillLib {

namespace {

QImage decode(const QByteArray& bytes, const QString& path) {
    QBuffer buffer;
    buffer.setData(bytes);
    // The name's suffix picks the decoder first, as for a file; the contents decide otherwise.
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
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
    // Skin files are small; comparing their contents also sees a file rewritten within the
    // resolution of its time stamp.
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::size_t contents = qHash(bytes);
    Entry& e = entries()[path];
    if (e.image.isNull() || e.contents != contents) {
        e = Entry{decode(bytes, path), QPixmap(), contents};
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
