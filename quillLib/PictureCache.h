#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

namespace quillLib {

/// Large decoded pictures kept as raw pixels in a folder of the user's cache, so that a later start
/// reads them back instead of decoding the file again. A file is named by the SHA-256 of the
/// picture file's bytes and the picture's size and format, and holds a header (a mark, the format's
/// version, the picture's width, height and pixel format, the CRC-32 of the pixels) and then the
/// pixel lines. It is read into the program's memory, never mapped, and every part of the header
/// is checked before the picture is used: a file that fails (cut short, grown, half written by a
/// start that was stopped, damaged on the disk, from another version) is removed and named once in
/// the problem log, and the caller decodes the picture anew and keeps it again.
/// Only 32-bit pictures of at least kMappedImageBytes are kept; smaller ones decode in no time.
/// The folder is held under a size limit: a picture found is marked used (its file's time), and
/// keeping one drops the least recently used files beyond the limit (a window drawn for another
/// screen size, a skin replaced).
class PictureCache {
public:
    /// Where the pixels are kept (created when first needed); empty, the default, keeps nothing.
    static void setFolder(const QString& folder);
    static QString folder();

    /// How many bytes the kept pictures may take together; kDefaultLimit unless set.
    static void setLimit(qint64 bytes);
    static constexpr qint64 kDefaultLimit = qint64{128} * 1024 * 1024;

    /// Whether a picture of this size and format is one the cache keeps.
    static bool keeps(const QSize& size, QImage::Format format);

    /// The picture kept for a file of exactly these bytes, decoded at this size and format; null
    /// when none is kept or the kept file fails its checks (it is removed then). A picture found is
    /// marked used.
    static QImage find(const QByteArray& source, const QSize& size, QImage::Format format);

    /// Keeps a picture decoded from these bytes for find(), then drops the least recently used
    /// pictures beyond the limit (never this one). False when it is not one the cache keeps, no
    /// folder is set, or the file cannot be written (an earlier file stays as it was).
    static bool keep(const QByteArray& source, const QImage& picture);

    /// The file find() reads for these bytes, size and format.
    static QString fileFor(const QByteArray& source, const QSize& size, QImage::Format format);

    /// Where a kept file that fails its checks is named (the program's log); nowhere unless set.
    using ProblemLog = std::function<void(const QString& line)>;
    static void setProblemLog(ProblemLog log);

    /// How many bytes a kept file has before its pixels.
    static constexpr qint64 kHeaderBytes = 32;

private:
    /// Removes the least recently used kept files beside `newest` while all of them take more
    /// than the limit; `newest` stays.
    static void trim(const QString& newest);
};

} // namespace quillLib
