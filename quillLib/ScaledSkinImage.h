#pragma once

#include "CSkinImage.h"

#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace quillLib {

/// A skin picture shown at a window's scale. Its design size is the picture's own; drawn more
/// than a quarter larger than that (in device pixels), it is drawn from the skin's double-size
/// copy of it when there is one (skinFileAtScale()), so that a large window does not show it
/// blown up from its few design pixels. The copy is read only once it is needed.
class ScaledSkinImage {
public:
    /// Loads the picture (a skin name or a path); true when it has pixels.
    bool load(const QString& name);
    bool hasPixels() const { return m_design.hasPixels(); }
    /// The picture's size at scale 1; empty without pixels.
    QSize designSize() const { return m_design.rect().size(); }
    /// The design size times `scale`, each side rounded to the nearest pixel.
    QSize sizeAt(double scale) const;
    /// The picture drawn stretched over the rectangle, from the copy that suits its size.
    void drawStretched(QPainter& painter, const QRect& target) const;
    /// The picture a target of `devicePixels` is drawn from: the design picture or its copy.
    const CSkinImage& pictureFor(QSize devicePixels) const;

private:
    QString m_name;
    CSkinImage m_design;
    mutable CSkinImage m_double;
    mutable bool m_doubleLooked = false;
};

} // namespace quillLib
