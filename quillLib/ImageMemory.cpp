#include "ImageMemory.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillLib {

namespace {

/// The mapping starts with its own length; the pixels follow at this offset, which keeps their
/// alignment as good as malloc's.
constexpr std::size_t kHeader = 64;

void unmap(void* mapping) {
    ::munmap(mapping, *static_cast<std::size_t*>(mapping));
}

struct FileMapping {
    void* address;
    std::size_t length;
};

void unmapFile(void* info) {
    const auto* mapping = static_cast<FileMapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

QImage newImage(const QSize& size, QImage::Format format) {
    if (size.isEmpty()) {
        return {};
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines padded to 4 bytes, as QImage lays them out.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (depth < 8 || bytes < kMappedImageBytes) {
        return QImage(size, format);
    }
    const std::size_t length = kHeader + static_cast<std::size_t>(bytes);
    void* mapping =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping == MAP_FAILED) {
        return QImage(size, format);
    }
    *static_cast<std::size_t*>(mapping) = length;
    auto* pixels = static_cast<uchar*>(mapping) + kHeader;
    return QImage(pixels, size.width(), size.height(), bytesPerLine, format, &unmap, mapping);
}

QImage mappedFileImage(int fd, const QSize& size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth != 32) {
        return {};
    }
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const auto length = static_cast<std::size_t>(bytesPerLine * size.height());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) != length) {
        return {};
    }
    // Mapped with all its pages at once: the file was just written or read by an earlier start, so
    // its pages are in memory and this costs neither a copy nor a fault per page.
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) {
        return {};
    }
    const auto* pixels = static_cast<const uchar*>(address);
    return QImage(pixels, size.width(), size.height(), bytesPerLine, format, &unmapFile,
                  new FileMapping{address, length});
}

void touchPages(const QImage& image) {
    const uchar* pixels = image.constBits();
    const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < bytes; i += page) {
        sum = static_cast<std::uint8_t>(sum + static_cast<const volatile uchar*>(pixels)[i]);
    }
    (void)sum;
}

QImage premultiplied(const QImage& picture) {
    if (picture.format() != QImage::Format_ARGB32) {
        return picture;
    }
    QImage result = newImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        return result;
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            to[x] = qPremultiply(from[x]);
        }
    }
    return result;
}

} // namespace quillLib
