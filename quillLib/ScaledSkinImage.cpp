/*
 * Draws a skin picture from its design pixels or from a double-size copy that is read only on
 * first need. load() resets that lookup, pictureFor() turns a device-pixel size into a scale, and
 * drawStretched() gets the device-pixel size from the painter's pixel ratio.
 */
#include "ScaledSkinImage.h"

#include "SkinFolder.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillLib {

bool ScaledSkinImage::load(const QString& name) {
    m_name = name;
    m_double.release();
    // Resetting this makes the next large draw look for the new name's copy.
    m_doubleLooked = false;
    return m_design.loadSkin(name);
}

QSize ScaledSkinImage::sizeAt(double scale) const {
    const QSize design = designSize();
    return {static_cast<int>(std::lround(design.width() * scale)),
            static_cast<int>(std::lround(design.height() * scale))};
}

const CSkinImage& ScaledSkinImage::pictureFor(QSize devicePixels) const {
    const QSize design = designSize();
    if (design.isEmpty()) {
        return m_design;
    }
    // The larger of the two ratios decides: a 40×20 picture drawn at 100×30 has scale max(2.5,
    // 1.5) = 2.5 and asks for the copy.
    const double scale = std::max(static_cast<double>(devicePixels.width()) / design.width(),
                                  static_cast<double>(devicePixels.height()) / design.height());
    if (!wantsDoubleSize(scale)) {
        return m_design;
    }
    // The lookup happens once per load; without a copy file the plain path comes back, nothing is
    // loaded, and the design picture is used from then on.
    if (!m_doubleLooked) {
        m_doubleLooked = true;
        const QString path = skinFileAtScale(m_name, scale);
        if (path != skinFile(m_name)) {
            m_double.load(path);
        }
    }
    return m_double.hasPixels() ? m_double : m_design;
}

void ScaledSkinImage::drawStretched(QPainter& painter, const QRect& target) const {
    // Without a paint device the ratio is taken as 1.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize devicePixels(static_cast<int>(std::lround(target.width() * ratio)),
                             static_cast<int>(std::lround(target.height() * ratio)));
    pictureFor(devicePixels).drawStretched(painter, target);
}

} // namespace quillLib
