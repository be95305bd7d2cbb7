#pragma once

#include "Preloader.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <unordered_map>

namespace quillLib {

/// When a picture whose size is asked for is decoded: at once on the worker, for a picture that is
/// drawn soon, or when its pixels are first asked for, for one its owner may never need decoded.
enum class Decoding { Ahead, WhenUsed };

/// Decoded skin images shared by every control of the process, keyed by file path. A control that
/// loads a picture another control already shows gets the same pixels (QImage and QPixmap are
/// implicitly shared) instead of decoding the file again. An entry lives while some control still
/// holds its pixels; a file whose contents changed since it was decoded is decoded again.
///
/// Pictures are decoded on the preloader's worker, in the order they are asked for: a window that
/// loads its pictures while it sets itself up gets them decoded beside that work, and waits only
/// when it first needs the pixels.
class SkinImageCache {
public:
    /// The decoded picture of the file; null when it is missing or not an image.
    static QImage image(const QString& path);
    /// The picture as a pixmap at its own size, made once per picture.
    static QPixmap pixmap(const QString& path);
    /// The picture's size as its header gives it, empty when the file is missing or not an image;
    /// with Decoding::Ahead, starts decoding it when it is not decoded already.
    static QSize size(const QString& path, Decoding decoding = Decoding::Ahead);
    /// Starts decoding a file on the worker thread, for a picture needed soon; image() and
    /// pixmap() of it wait for that result.
    static void preload(const QString& path);
    /// The file's decoded picture (null when it is not a picture) for work on the worker that
    /// follows: the decoding under way, or the picture as decoded already.
    static Preloaded<QImage> decoded(const QString& path);
    /// The picture a file's bytes hold, decoded on the calling thread (any thread) without keeping
    /// its pixels in the picture cache: for an owner that keeps a drawing of it there instead.
    static QImage decodeUnkept(const QByteArray& bytes, const QString& path);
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

    struct Pending {
        std::size_t contents = 0; ///< hash of the bytes handed to the worker
        Preloaded<QImage> image;
    };

    static std::unordered_map<QString, Entry>& entries();
    static std::unordered_map<QString, Pending>& pending();
    /// Hands the file's bytes to the worker unless that picture is decoded or on its way already.
    static void startDecoding(const QString& path, const QByteArray& bytes, std::size_t contents);
    /// The entry of a file, decoded now when it is not there or the file changed.
    static Entry& entry(const QString& path);
};

} // namespace quillLib
