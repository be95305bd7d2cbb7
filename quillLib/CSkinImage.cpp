#include "CSkinImage.h"

#include "SkinFolder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace quillLib {

bool CSkinImage::load(const QString& path) {
    release();
    m_set = true;
    QByteArray bytes;
    if (!readSkinBytes(path, bytes)) {
        m_image = QImage();
        return false;
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    QImage decoded = reader.read();
    // Kept as decoded (not premultiplied), so the average colour sees the stored colour channels.
    m_image = decoded;
    return hasPixels();
}

bool CSkinImage::loadSkin(const QString& name) {
    return load(skinFile(name));
}

void CSkinImage::setImage(const QImage& image) {
    release();
    m_set = true;
    m_image = image;
}

void CSkinImage::release() {
    m_image = QImage();
    m_stretched = QPixmap();
    m_set = false;
}

const QPixmap& CSkinImage::stretched(const QSize& size) const {
    if (m_stretched.size() != size) {
        m_stretched = QPixmap::fromImage(
            m_image.size() == size ? m_image
                                   : m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return m_stretched;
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
        QPainter p(&surface);
        p.drawPixmap(0, 0, stretched(target.size()));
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
    const QImage plain = m_image.convertToFormat(QImage::Format_ARGB32);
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
