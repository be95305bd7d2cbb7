#include "CSkinImage.h"

#include "SkinFolder.h"
#include "SkinImageCache.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace quillLib {

bool CSkinImage::load(const QString& path) {
    release();
    m_set = true;
    m_path = path;
    m_image = SkinImageCache::image(path);
    m_size = m_image.size();
    return hasPixels();
}

bool CSkinImage::loadSkin(const QString& name) {
    return load(skinFile(name));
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
    const QImage& pixels = image();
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
    if (!hasPixels() || target.isEmpty()) {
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
        p.drawImage(0, 0, scaledTo(target.size()));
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
    QImage result;
    if (image().format() != QImage::Format_RGB32 || size.isEmpty()) {
        result = QImage(size, QImage::Format_RGB32);
        result.fill(toQColor(under));
        QPainter painter(&result);
        drawWithOpacity(painter, result.rect(), percent);
        return result;
    }
    // An opaque picture (a window's background): the same blend worked out in one pass over the
    // picture at the target's size (scaled as drawWithOpacity() scales it). Each channel c becomes c × a /
    // 255 (the premultiplied surface) plus the colour under it times 255 − a, rounded as the raster engine's
    // source-over rounds it; per channel both terms come from a table.
    const auto alpha = static_cast<std::uint32_t>(blendAlpha(percent));
    const auto keep = [alpha](std::uint32_t c) { return c * alpha / 255; };
    const auto beneath = [alpha](std::uint32_t c) {
        const std::uint32_t product = c * (255 - alpha);
        return (product + (product >> 8) + 0x80) >> 8;
    };
    std::array<std::uint32_t, 256> scaled{};
    for (std::uint32_t c = 0; c < 256; ++c) {
        scaled[c] = keep(c);
    }
    const std::uint32_t red = beneath(static_cast<std::uint32_t>(redOf(under)));
    const std::uint32_t green = beneath(static_cast<std::uint32_t>(greenOf(under)));
    const std::uint32_t blue = beneath(static_cast<std::uint32_t>(blueOf(under)));
    const QImage pixels = scaledTo(size);
    result = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = from[x];
            to[x] = 0xff000000u | ((scaled[qRed(c)] + red) << 16) | ((scaled[qGreen(c)] + green) << 8) |
                    (scaled[qBlue(c)] + blue);
        }
    }
    return result;
}

ColorRef CSkinImage::averageColour() const {
    if (!hasPixels()) {
        return 0;
    }
    // 32-bit pictures are read as they are (RGB32 is ARGB32 with opaque alpha): a converted copy
    // of a window-sized picture costs more than the sums.
    const QImage& pixels = image();
    const bool direct = pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_ARGB32;
    const QImage plain = direct ? pixels : pixels.convertToFormat(QImage::Format_ARGB32);
    std::uint64_t r = 0;
    std::uint64_t g = 0;
    std::uint64_t b = 0;
    const int width = plain.width();
    for (int y = 0; y < plain.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            r += static_cast<std::uint64_t>(qRed(line[x]));
            g += static_cast<std::uint64_t>(qGreen(line[x]));
            b += static_cast<std::uint64_t>(qBlue(line[x]));
        }
    }
    const auto count = static_cast<std::uint64_t>(plain.width()) * static_cast<std::uint64_t>(plain.height());
    return rgb(static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count));
}

} // namespace quillLib
