#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <future>
#include <unordered_map>

namespace quillLib {

/// Decoded skin images shared by every control of the process, keyed by file path. A control that
/// loads a picture another control already shows gets the same pixels (QImage and QPixmap are
/// implicitly shared) instead of decoding the file again. An entry lives while some control still
/// holds its pixels; a file whose contents changed since it was decoded is decoded again.
class SkinImageCache {
public:
    /// The decoded picture of the file; null when it is missing or not an image.
    static QImage image(const QString& path);
    /// The picture as a pixmap at its own size, made once per picture.
    static QPixmap pixmap(const QString& path);
    /// Starts decoding a file on a worker thread, for a picture needed soon; image() and pixmap()
    /// of it wait for that result.
    static void preload(const QString& path);
    /// Forgets the pictures no control holds any more (a control that let go of its pixels calls
    /// it, so a window-sized picture drawn once does not stay decoded).
    static void prune();
    /// How many decoded pictures the process keeps.
    static std::size_t keptPictures() { return entries().size(); }

private:
    struct Entry {
        QImage image;
        QPixmap pixmap;
        std::size_t contents = 0; ///< hash of the file's bytes
    };

    struct Decoded {
        QImage image;
        std::size_t contents = 0;
    };

    static std::unordered_map<QString, Entry>& entries();
    static std::unordered_map<QString, std::future<Decoded>>& pending();
    static Decoded decodeFile(const QString& path);
    /// The entry of a file, decoded now when it is not there or the file changed.
    static Entry& entry(const QString& path);
};

} // namespace quillLib
