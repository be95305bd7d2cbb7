#include "gui/keyboard/KeyLegends.h"

#include "core/keyboard/KeyLegend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qx {

namespace {

const QColor kLegend(0xE4, 0xE9, 0xF0);
const QColor kAccentLegend(0x6C, 0xBC, 0xFF);

/// At the design size: a legend of one or two characters is 9 pixels high, a longer one 7, and
/// one that does not fit its keycap's top face shrinks down to 5.
constexpr int kShortLegendPixels = 9;
constexpr int kLongLegendPixels = 7;
constexpr int kSmallestLegendPixels = 5;

/// The keycap's top face inside its rectangle, as the keyboard picture draws it at the design
/// size (2.5 pixels in at the sides, 1.5 at the top, 3.5 at the bottom), grown by the factors.
QRectF faceOf(const KeyRect& key, double sx, double sy) {
    return QRectF(key.left, key.top, key.right - key.left, key.bottom - key.top)
        .adjusted(2.5 * sx, 1.5 * sy, -2.5 * sx, -3.5 * sy);
}

QFont legendFont(const QString& legend, const QRectF& face, double scale) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    const auto pixels = [scale](int design) {
        return std::max(1, static_cast<int>(std::lround(design * scale)));
    };
    font.setPixelSize(pixels(legend.size() > 2 ? kLongLegendPixels : kShortLegendPixels));
    const int smallest = pixels(kSmallestLegendPixels);
    while (font.pixelSize() > smallest &&
           QFontMetricsF(font).horizontalAdvance(legend) > face.width() - 2 * scale) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

} // namespace

QImage KeyLegends::drawn(const KeyTable& keys, QSize size, qreal pixelRatio) {
    QImage layer(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixelRatio);
    layer.fill(Qt::transparent);
    if (size.isEmpty()) {
        return layer;
    }
    const double sx = static_cast<double>(size.width()) / kDesignPictureWidth;
    const double sy = static_cast<double>(size.height()) / kDesignPictureHeight;
    const double scale = std::min(sx, sy);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const KeyEntry& key : keys) {
        const std::string_view text = keyLegend(key.index);
        if (key.rect.isEmpty() || text.empty()) {
            continue;
        }
        const QString legend = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QRectF face = faceOf(key.rect, sx, sy);
        painter.setFont(legendFont(legend, face, scale));
        painter.setPen(isAccentLegend(key.index) ? kAccentLegend : kLegend);
        painter.drawText(face, Qt::AlignCenter, legend);
    }
    return layer;
}

void KeyLegends::paint(QPainter& painter, const KeyTable& keys, QSize size) {
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    std::array<KeyRect, kKeyCount> rects{};
    std::transform(keys.begin(), keys.end(), rects.begin(), [](const KeyEntry& key) { return key.rect; });
    if (m_layer.isNull() || m_layer.deviceIndependentSize().toSize() != size ||
        m_layer.devicePixelRatio() != ratio || rects != m_rects) {
        m_layer = drawn(keys, size, ratio);
        m_rects = rects;
    }
    painter.drawImage(QPoint(0, 0), m_layer);
}

} // namespace qx
