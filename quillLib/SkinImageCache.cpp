#include "SkinImageCache.h"

#include "SkinFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace quillLib {

namespace {

/// The file's bytes when it is a regular file that can be read without blocking; empty otherwise.
QByteArray readBytes(const QString& path) {
    QByteArray bytes;
    readSkinBytes(path, bytes);
    return bytes;
}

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

std::unordered_map<QString, std::future<SkinImageCache::Decoded>>& SkinImageCache::pending() {
    static std::unordered_map<QString, std::future<Decoded>> decoding;
    return decoding;
}

SkinImageCache::Decoded SkinImageCache::decodeFile(const QString& path) {
    // Skin files are small; comparing their contents also sees a file rewritten within the
    // resolution of its time stamp.
    const QByteArray bytes = readBytes(path);
    return {decode(bytes, path), qHash(bytes)};
}

void SkinImageCache::preload(const QString& path) {
    if (!pending().contains(path)) {
        pending().emplace(path, std::async(std::launch::async, decodeFile, path));
    }
}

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
    Entry& e = entries()[path];
    if (const auto started = pending().find(path); started != pending().end()) {
        const Decoded decoded = started->second.get();
        pending().erase(started);
        e = Entry{decoded.image, QPixmap(), decoded.contents};
        return e;
    }
    const QByteArray bytes = readBytes(path);
    if (e.image.isNull() || e.contents != qHash(bytes)) {
        e = Entry{decode(bytes, path), QPixmap(), qHash(bytes)};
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
