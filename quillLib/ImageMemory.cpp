/*
 * Gives a large image's pixels an anonymous mapping populated at once, with the mapping's length
 * stored in its first bytes. The unmap callback handed to QImage frees the mapping when the image
 * is destroyed. Small images, images under 8 bits per pixel, and failed mappings get Qt's own
 * allocation. premultiplied converts ARGB32 pixel by pixel into such an image.
 */
#include "ImageMemory.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

namespace quillLib {

namespace {

/// The mapping starts with its own length; the pixels follow at this offset, which keeps their
/// alignment as good as malloc's.
constexpr std::size_t kHeader = 64;

// Receives the mapping's start, where newImage stored the length munmap needs.
void unmap(void* mapping) {
    ::munmap(mapping, *static_cast<std::size_t*>(mapping));
}

} // namespace

QImage newImage(const QSize& size, QImage::Format format) {
    if (size.isEmpty()) {
        return {};
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines padded to 4 bytes, as QImage lays them out.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) / 32) * 4;
    // A 1920×1080 image at 32 bits takes 7680 × 1080 = 8,294,400 bytes, well past the threshold,
    // so it is mapped.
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

QImage premultiplied(const QImage& picture) {
    // Only straight ARGB32 needs converting; every other format is returned as it is.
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
