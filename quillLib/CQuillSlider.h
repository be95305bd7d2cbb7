#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"

#include <QSlider>

namespace quillLib {

/// Horizontal slider: the dialog's background, a coloured channel and a thumb drawn from an image
/// (at its own size) or as a pointed grey marker.
class CQuillSlider : public QSlider, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillSlider(QWidget* parent = nullptr, int id = 0);

    bool setThumbImage(const QString& skinName);
    bool isThumbHovered() const { return m_hover; }
    QRect channelRect() const;
    QRect thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawPointedThumb(QPainter& painter, const QRect& thumb) const;

    CSkinImage m_thumb;
    bool m_hover = false;
};

} // namespace quillLib
