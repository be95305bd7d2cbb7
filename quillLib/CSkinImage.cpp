#include "CSkinImage.h"

#include "SkinFolder.h"
#include "SkinImageCache.h"

#include <QPainter>
#include <algorithm>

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
    for (int y = 0; y < surface.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < surface.width(); ++x) {
            const QRgb c = line[x];
            line[x] = (alpha << 24) | ((static_cast<std::uint32_t>(qRed(c)) * alpha / 255) << 16) |
                      ((static_cast<std::uint32_t>(qGreen(c)) * alpha / 255) << 8) |
                      (static_cast<std::uint32_t>(qBlue(c)) * alpha / 255);
        }
    }
    painter.drawImage(target.topLeft(), surface);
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
    for (int y = 0; y < plain.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            r += static_cast<std::uint64_t>(qRed(line[x]));
            g += static_cast<std::uint64_t>(qGreen(line[x]));
            b += static_cast<std::uint64_t>(qBlue(line[x]));
        }
    }
    const auto count = static_cast<std::uint64_t>(plain.width()) * static_cast<std::uint64_t>(plain.height());
    return rgb(static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count));
}

} // namespace quillLib
