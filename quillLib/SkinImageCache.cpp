#include "SkinImageCache.h"

#include "ImageMemory.h"
#include "PictureCache.h"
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

/// A reader of the bytes as the file they came from.
struct Reader {
    Reader(const QByteArray& bytes, const QString& path) {
        buffer.setData(bytes);
        // The name's suffix picks the decoder first, as for a file; the contents decide otherwise.
        reader.setDevice(&buffer);
        reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        reader.setAutoTransform(false);
    }
    QBuffer buffer;
    QImageReader reader;
};

/// Kept pixels stand in for decoding, and a decoded picture is kept.
enum class Keeping { InCache, NotKept };

QImage decode(const QByteArray& bytes, const QString& path, Keeping keeping = Keeping::InCache) {
    // A missing or empty file has nothing to decode. Handed no bytes under a name that picks it,
    // the PNG decoder would still start and print a read error of its own.
    if (bytes.isEmpty()) {
        return {};
    }
    Reader file(bytes, path);
    // Kept as decoded (not premultiplied), so that averages see the stored colour channels. The
    // header tells the size and format: a large picture decoded on an earlier start is read back
    // from the cache, and a decoder reads into an image of those as it is.
    const QSize size = file.reader.size();
    const QImage::Format format = file.reader.imageFormat();
    if (keeping == Keeping::InCache) {
        if (QImage kept = PictureCache::find(bytes, size, format); !kept.isNull()) {
            return kept;
        }
    }
    QImage picture = newImage(size, format);
    if (!file.reader.read(&picture)) {
        return {};
    }
    if (keeping == Keeping::InCache) {
        PictureCache::keep(bytes, picture);
    }
    return picture;
}

} // namespace

std::unordered_map<QString, SkinImageCache::Pending>& SkinImageCache::pending() {
    static std::unordered_map<QString, Pending> decoding;
    return decoding;
}

std::unordered_map<QString, SkinImageCache::Entry>& SkinImageCache::entries() {
    static std::unordered_map<QString, Entry> cache;
    static const bool cleared = [] {
        // Pixmaps go with the application object, not at exit after it.
        qAddPostRoutine([] {
            entries().clear();
            pending().clear();
        });
        return true;
    }();
    (void)cleared;
    return cache;
}

void SkinImageCache::startDecoding(const QString& path, const QByteArray& bytes, std::size_t contents) {
    if (const auto kept = entries().find(path);
        kept != entries().end() && !kept->second.image.isNull() && kept->second.contents == contents) {
        return;
    }
    if (const auto started = pending().find(path);
        started != pending().end() && started->second.contents == contents) {
        return;
    }
    pending()[path] = Pending{
        contents, Preloader::ask<QImage>([bytes, path](const StillWanted&) { return decode(bytes, path); })};
}

void SkinImageCache::preload(const QString& path) {
    // Skin files are small: they are read here, and their contents tell a file rewritten within
    // the resolution of its time stamp.
    const QByteArray bytes = readBytes(path);
    startDecoding(path, bytes, qHash(bytes));
}

Preloaded<QImage> SkinImageCache::decoded(const QString& path) {
    if (const auto started = pending().find(path); started != pending().end()) {
        return started->second.image;
    }
    // Decoded already (or decoded now): handed on as the worker's next piece of work.
    return Preloader::ask<QImage>([picture = image(path)](const StillWanted&) { return picture; });
}

QImage SkinImageCache::decodeUnkept(const QByteArray& bytes, const QString& path) {
    return decode(bytes, path, Keeping::NotKept);
}

QSize SkinImageCache::size(const QString& path, Decoding decoding) {
    const QByteArray bytes = readBytes(path);
    const std::size_t contents = qHash(bytes);
    if (const auto kept = entries().find(path);
        kept != entries().end() && kept->second.contents == contents) {
        return kept->second.image.size();
    }
    if (bytes.isEmpty()) {
        return {};
    }
    Reader file(bytes, path);
    const QSize size = file.reader.size();
    if (!size.isEmpty() && decoding == Decoding::Ahead) {
        startDecoding(path, bytes, contents);
    }
    return size;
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
        e = Entry{started->second.image.peek().value_or(QImage()), QPixmap(), started->second.contents};
        pending().erase(started);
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
