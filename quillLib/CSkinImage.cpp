#include "CSkinImage.h"

#include "ImageMemory.h"
#include "SkinFolder.h"
#include "SkinImageCache.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quillLib {

namespace {

/// Where each channel of a 32-bit pixel (QRgb) lies among its four bytes in memory.
struct ChannelBytes {
    std::size_t red;
    std::size_t green;
    std::size_t blue;
    std::size_t alpha;
};
constexpr ChannelBytes kChannelBytes =
    std::endian::native == std::endian::little ? ChannelBytes{2, 1, 0, 3} : ChannelBytes{1, 2, 3, 0};

} // namespace

bool CSkinImage::load(const QString& path, Decoding decoding) {
    release();
    m_set = true;
    m_path = path;
    // The size comes from the picture's header; the pixels are decoded on the cache's worker and
    // waited for when first drawn.
    m_size = SkinImageCache::size(path, decoding);
    return hasPixels();
}

bool CSkinImage::loadSkin(const QString& name, Decoding decoding) {
    return load(skinFile(name), decoding);
}

void CSkinImage::setImage(const QImage& image) {
    release();
    m_set = true;
    m_image = image;
    m_size = image.size();
}

void CSkinImage::release() {
    m_path.clear();
    m_size = QSize();
    m_image = QImage();
    m_stretched = QPixmap();
    m_set = false;
}

void CSkinImage::releasePixels() {
    if (!m_path.isEmpty()) {
        m_image = QImage();
        m_stretched = QPixmap();
        SkinImageCache::prune();
    }
}

const QImage& CSkinImage::image() const {
    if (m_image.isNull() && !m_path.isEmpty() && !m_size.isEmpty()) {
        m_image = SkinImageCache::image(m_path);
        if (m_image.isNull()) {
            // A header without a picture behind it: there are no pixels after all.
            m_size = QSize();
        }
    }
    return m_image;
}

const QPixmap& CSkinImage::stretched(const QSize& size) const {
    if (m_stretched.size() != size) {
        if (size == m_size && !m_path.isEmpty()) {
            m_stretched = SkinImageCache::pixmap(m_path);
        } else {
            m_stretched = QPixmap::fromImage(scaledTo(size));
        }
    }
    return m_stretched;
}

QImage CSkinImage::scaledTo(const QSize& size) const {
    return scaled(image(), size);
}

QImage CSkinImage::scaled(const QImage& pixels, const QSize& size) {
    return pixels.size() == size ? pixels
                                 : pixels.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CSkinImage::drawStretched(QPainter& painter, const QRect& target) const {
    if (!hasPixels() || target.isEmpty()) {
        return;
    }
    painter.drawPixmap(target.topLeft(), stretched(target.size()));
}

int CSkinImage::blendAlpha(int percent) {
    const double alpha = std::clamp(percent, 0, 100) * 2.55;
    return static_cast<int>(alpha);
}

void CSkinImage::drawWithOpacity(QPainter& painter, const QRect& target, int percent) const {
    if (hasPixels()) {
        drawWithOpacity(image(), painter, target, percent);
    }
}

void CSkinImage::drawWithOpacity(const QImage& picture, QPainter& painter, const QRect& target, int percent) {
    if (picture.isNull() || target.isEmpty()) {
        return;
    }
    // The picture is first put on an opaque black surface: transparent parts of the image blend as
    // black, exactly like a blend without per-pixel alpha. The surface is then premultiplied by the
    // constant alpha, so that drawing it over the target gives source × a + target × (1 − a).
    QImage surface(target.size(), QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    {
        // Drawn from a passing copy: the surface is the owner's to keep.
        QPainter p(&surface);
        p.drawImage(0, 0, scaled(picture, target.size()));
    }
    const auto alpha = static_cast<std::uint32_t>(blendAlpha(percent));
    const int width = surface.width();
    for (int y = 0; y < surface.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            line[x] = (alpha << 24) | ((static_cast<std::uint32_t>(qRed(c)) * alpha / 255) << 16) |
                      ((static_cast<std::uint32_t>(qGreen(c)) * alpha / 255) << 8) |
                      (static_cast<std::uint32_t>(qBlue(c)) * alpha / 255);
        }
    }
    painter.drawImage(target.topLeft(), surface);
}

QImage CSkinImage::composedOver(ColorRef under, const QSize& size, int percent) const {
    return composed(image(), under, size, percent);
}

QImage CSkinImage::composed(const QImage& picture, ColorRef under, const QSize& size, int percent) {
    QImage result;
    if (picture.format() != QImage::Format_RGB32 || size.isEmpty()) {
        result = QImage(size, QImage::Format_RGB32);
        result.fill(toQColor(under));
        QPainter painter(&result);
        drawWithOpacity(picture, painter, result.rect(), percent);
        return result;
    }
    // An opaque picture (a window's background): the same blend worked out in one pass over the
    // picture at the target's size (scaled as drawWithOpacity() scales it). Each byte c of a pixel
    // becomes c × a / 255 (the premultiplied surface, truncated) plus the colour under it times
    // 255 − a, rounded as the raster engine's source-over rounds it. The alpha byte is 255 and so
    // comes out as a + (255 − a). Byte by byte, so that the compiler can vectorise the loop.
    const auto alpha = static_cast<std::uint32_t>(blendAlpha(percent));
    const auto beneath = [alpha](int c) {
        const auto product = static_cast<std::uint32_t>(c) * (255 - alpha);
        return static_cast<std::uint8_t>((product + (product >> 8) + 0x80) >> 8);
    };
    std::array<std::uint8_t, 4> added{};
    added[kChannelBytes.red] = beneath(redOf(under));
    added[kChannelBytes.green] = beneath(greenOf(under));
    added[kChannelBytes.blue] = beneath(blueOf(under));
    added[kChannelBytes.alpha] = static_cast<std::uint8_t>(255 - alpha);
    const QImage pixels = scaled(picture, size);
    result = newImage(size, QImage::Format_RGB32);
    if (result.isNull()) {
        return result;
    }
    // x / 255 for x below 65535, without a division and in 16 bits (c × a is at most 65025).
    const auto scaled = [a = static_cast<std::uint16_t>(alpha)](std::uint8_t c) {
        const auto x = static_cast<std::uint16_t>(c * a);
        return static_cast<std::uint8_t>((x + 1 + (x >> 8)) >> 8);
    };
    // Four pixels at a time: a block the width of a vector register.
    constexpr std::size_t kBlock = 16;
    std::array<std::uint8_t, kBlock> addedBlock{};
    for (std::size_t i = 0; i < kBlock; ++i) {
        addedBlock[i] = added[i % 4];
    }
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * 4;
    const std::size_t wholeBlocks = bytes - bytes % kBlock;
    for (int y = 0; y < size.height(); ++y) {
        const std::uint8_t* from = pixels.constScanLine(y);
        std::uint8_t* to = result.scanLine(y);
        for (std::size_t i = 0; i < wholeBlocks; i += kBlock) {
            for (std::size_t j = 0; j < kBlock; ++j) {
                to[i + j] = static_cast<std::uint8_t>(scaled(from[i + j]) + addedBlock[j]);
            }
        }
        for (std::size_t i = wholeBlocks; i < bytes; ++i) {
            to[i] = static_cast<std::uint8_t>(scaled(from[i]) + added[i % 4]);
        }
    }
    return result;
}

ColorRef CSkinImage::averageColour() const {
    return hasPixels() ? averageOf(image()) : 0;
}

ColorRef CSkinImage::averageOf(const QImage& pixels) {
    // 32-bit pictures are read as they are (RGB32 is ARGB32 with opaque alpha): a converted copy
    // of a window-sized picture costs more than the sums.
    const bool direct = pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_ARGB32;
    const QImage plain = direct ? pixels : pixels.convertToFormat(QImage::Format_ARGB32);
    if (plain.isNull()) {
        return 0;
    }
    // Sums per byte of the pixel, row by row in 32 bits (255 times a row's width is far below
    // 2^32), which the compiler can vectorise.
    std::array<std::uint64_t, 4> sums{};
    const std::size_t bytes = static_cast<std::size_t>(plain.width()) * 4;
    for (int y = 0; y < plain.height(); ++y) {
        const std::uint8_t* line = plain.constScanLine(y);
        std::array<std::uint32_t, 4> row{};
        for (std::size_t i = 0; i < bytes; i += 4) {
            row[0] += line[i];
            row[1] += line[i + 1];
            row[2] += line[i + 2];
            row[3] += line[i + 3];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            sums[i] += row[i];
        }
    }
    const auto count = static_cast<std::uint64_t>(plain.width()) * static_cast<std::uint64_t>(plain.height());
    return rgb(static_cast<int>(sums[kChannelBytes.red] / count),
               static_cast<int>(sums[kChannelBytes.green] / count),
               static_cast<int>(sums[kChannelBytes.blue] / count));
}

} // namespace quillLib
