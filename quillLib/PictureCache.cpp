#include "PictureCache.h"

#include "ImageMemory.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QSaveFile>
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

} // namespace

void PictureCache::setFolder(const QString& folder) {
    const QMutexLocker locker(&folderLock());
    folderName() = folder;
}

QString PictureCache::folder() {
    const QMutexLocker locker(&folderLock());
    return folderName();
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
    return QStringLiteral("%1/%2-%3x%4-%5.pixels")
        .arg(base, QString::fromLatin1(digest))
        .arg(size.width())
        .arg(size.height())
        .arg(static_cast<int>(format));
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
    QImage picture = mappedFileImage(fd, size, format);
    ::close(fd);
    if (picture.isNull()) {
        return {};
    }
    // On a virtual machine the first access from the program to each page just mapped can cost
    // about as much as a page fault (2 ms for a large window's background here). It is made now,
    // on the thread that reads the file, rather than by the first paint.
    touchPages(picture);
    return picture;
}

bool PictureCache::keep(const QByteArray& source, const QImage& picture) {
    if (!keeps(picture.size(), picture.format()) || picture.bytesPerLine() != picture.width() * 4) {
        return false;
    }
    const QString file = fileFor(source, picture.size(), picture.format());
    if (file.isEmpty() || !QDir().mkpath(folder())) {
        return false;
    }
    // Written beside and renamed over: a reader sees the old file or the whole new one.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    return out.commit();
}

} // namespace quillLib
