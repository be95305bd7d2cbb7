#include "PictureCache.h"

#include "ImageMemory.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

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

const QString kSuffix = QStringLiteral(".pixels");

} // namespace

void PictureCache::setFolder(const QString& folder) {
    const QMutexLocker locker(&folderLock());
    folderName() = folder;
}

QString PictureCache::folder() {
    const QMutexLocker locker(&folderLock());
    return folderName();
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
        return {};
    }
    // 32-bit lines have no padding: the file is the image's memory as it is, and is used in place.
    const QImage picture = mappedFileImage(fd, size, format);
    if (!picture.isNull()) {
        // Used now: the file's time tells trim() which pictures are still wanted.
        ::futimens(fd, nullptr);
        // On a virtual machine the first access from the program to each page just mapped can
        // cost about as much as a page fault (2 ms for a large window's background here). It is
        // made now, on the thread that reads the file, rather than by the first paint.
        touchPages(picture);
    }
    ::close(fd);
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
        // A picture still shown keeps its pages: a mapped file stays readable once removed.
        if (QFile::remove(file->absoluteFilePath())) {
            total -= file->size();
        }
    }
}

} // namespace quillLib
