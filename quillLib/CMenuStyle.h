#pragma once

#include <QProxyStyle>
#include <QSize>

namespace quillLib {

/// Style of a CQuillMenu: no panel frame or margins, every item of one fixed size, grey items that
/// turn blue-green when selected, white centred text.
class CMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit CMenuStyle(QSize itemSize);

    void setItemSize(QSize size) { m_itemSize = size; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    QSize m_itemSize;
};

} // namespace quillLib
