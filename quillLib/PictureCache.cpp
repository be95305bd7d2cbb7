#include "PictureCache.h"

#include "ImageMemory.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace quillLib {

namespace {

QMutex& folderLock() {
    static QMutex lock;
    return lock;
}

QString& folderName() {
    static QString name;
    return name;
}

qint64& folderLimit() {
    static qint64 limit = PictureCache::kDefaultLimit;
    return limit;
}

PictureCache::ProblemLog& problemLog() {
    static PictureCache::ProblemLog log;
    return log;
}

const QString kSuffix = QStringLiteral(".pixels");

/// What a kept file starts with, in the machine's byte order (the cache is the machine's own).
struct FileHeader {
    char mark[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;
    std::uint32_t pixelsCrc;
    std::uint32_t reserved;
};
static_assert(sizeof(FileHeader) == PictureCache::kHeaderBytes);

constexpr char kMark[8] = {'Q', 'X', 'P', 'I', 'X', 'E', 'L', 'S'};
/// Raised whenever what a file holds changes meaning; files of another version are drawn anew.
constexpr std::uint32_t kVersion = 1;

std::uint32_t pixelsCrc(const QImage& picture) {
    return static_cast<std::uint32_t>(
        ::crc32_z(0, picture.constBits(), static_cast<z_size_t>(picture.sizeInBytes())));
}

FileHeader headerFor(const QImage& picture) {
    FileHeader header{};
    std::memcpy(header.mark, kMark, sizeof kMark);
    header.version = kVersion;
    header.width = static_cast<std::uint32_t>(picture.width());
    header.height = static_cast<std::uint32_t>(picture.height());
    header.format = static_cast<std::uint32_t>(picture.format());
    header.pixelsCrc = pixelsCrc(picture);
    return header;
}

/// Reads exactly `size` bytes from `fd`'s current offset; false on a short file or an error.
bool readWhole(int fd, void* buffer, std::size_t size) {
    auto* to = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::read(fd, to, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        to += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

/// The picture a kept file holds, or null with `problem` saying what is wrong with it.
QImage readKeptPicture(int fd, const QSize& size, QImage::Format format, const char** problem) {
    const qint64 pixelBytes = static_cast<qint64>(size.width()) * size.height() * 4;
    struct stat info {};
    FileHeader header{};
    if (::fstat(fd, &info) != 0 || info.st_size != PictureCache::kHeaderBytes + pixelBytes) {
        *problem = "not of the picture's length";
        return {};
    }
    if (!readWhole(fd, &header, sizeof header) || std::memcmp(header.mark, kMark, sizeof kMark) != 0 ||
        header.version != kVersion) {
        *problem = "not a picture of this version";
        return {};
    }
    if (header.width != static_cast<std::uint32_t>(size.width()) ||
        header.height != static_cast<std::uint32_t>(size.height()) ||
        header.format != static_cast<std::uint32_t>(format)) {
        *problem = "another picture's size or format";
        return {};
    }
    // 32-bit lines have no padding: the pixels are the image's memory as it is.
    QImage picture = newImage(size, format);
    if (picture.isNull() || picture.sizeInBytes() != pixelBytes) {
        *problem = "no memory for the picture";
        return {};
    }
    if (!readWhole(fd, picture.bits(), static_cast<std::size_t>(pixelBytes))) {
        *problem = "cannot be read";
        return {};
    }
    if (pixelsCrc(picture) != header.pixelsCrc) {
        *problem = "damaged (the pixels' checksum differs)";
        return {};
    }
    return picture;
}

} // namespace

void PictureCache::setFolder(const QString& folder) {
    const QMutexLocker locker(&folderLock());
    folderName() = folder;
}

QString PictureCache::folder() {
    const QMutexLocker locker(&folderLock());
    return folderName();
}

void PictureCache::setProblemLog(ProblemLog log) {
    const QMutexLocker locker(&folderLock());
    problemLog() = std::move(log);
}

void PictureCache::setLimit(qint64 bytes) {
    const QMutexLocker locker(&folderLock());
    folderLimit() = bytes;
}

bool PictureCache::keeps(const QSize& size, QImage::Format format) {
    const bool wholeWords = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                            format == QImage::Format_ARGB32_Premultiplied;
    return wholeWords && !size.isEmpty() &&
           static_cast<qsizetype>(size.width()) * size.height() * 4 >= kMappedImageBytes;
}

QString PictureCache::fileFor(const QByteArray& source, const QSize& size, QImage::Format format) {
    const QString base = folder();
    if (base.isEmpty()) {
        return {};
    }
    const QByteArray digest = QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1/%2-%3x%4-%5%6")
        .arg(base, QString::fromLatin1(digest))
        .arg(size.width())
        .arg(size.height())
        .arg(static_cast<int>(format))
        .arg(kSuffix);
}

QImage PictureCache::find(const QByteArray& source, const QSize& size, QImage::Format format) {
    if (!keeps(size, format)) {
        return {};
    }
    const QString file = fileFor(source, size, format);
    if (file.isEmpty()) {
        return {};
    }
    qx::RegularFileRead opened;
    const int fd = qx::openRegularFileForReading(file.toStdString(), opened);
    if (fd < 0) {
        // None kept yet (or something other than a file in its place, which keep() leaves alone).
        return {};
    }
    const char* problem = nullptr;
    const QImage picture = readKeptPicture(fd, size, format, &problem);
    if (!picture.isNull()) {
        // Used now: the file's time tells trim() which pictures are still wanted.
        ::futimens(fd, nullptr);
    }
    ::close(fd);
    if (picture.isNull() && problem != nullptr) {
        // Removed, so the picture decoded instead is kept in its place and the file is named once.
        QFile::remove(file);
        ProblemLog log;
        {
            const QMutexLocker locker(&folderLock());
            log = problemLog();
        }
        if (log) {
            log(QStringLiteral("picture cache: %1 %2; removed, drawn anew")
                    .arg(file, QLatin1String(problem)));
        }
    }
    return picture;
}

bool PictureCache::keep(const QByteArray& source, const QImage& picture) {
    if (!keeps(picture.size(), picture.format()) || picture.bytesPerLine() != picture.width() * 4) {
        return false;
    }
    const QString file = fileFor(source, picture.size(), picture.format());
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path())) {
        return false;
    }
    // Written beside and renamed over: a reader sees the old file or the whole new one.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    const FileHeader header = headerFor(picture);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    if (!out.commit()) {
        return false;
    }
    trim(file);
    return true;
}

void PictureCache::trim(const QString& newest) {
    const QFileInfo kept(newest);
    qint64 limit = 0;
    {
        const QMutexLocker locker(&folderLock());
        limit = folderLimit();
    }
    // Newest first; only the cache's own files, and no symbolic links, are counted or removed.
    const QFileInfoList files =
        kept.dir().entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        total += file.size();
    }
    for (auto file = files.crbegin(); file != files.crend() && total > limit; ++file) {
        if (*file == kept) {
            continue;
        }
        if (QFile::remove(file->absoluteFilePath())) {
            total -= file->size();
        }
    }
}

} // namespace quillLib
