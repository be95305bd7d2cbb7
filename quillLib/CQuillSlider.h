#pragma once

#include "CWidgetBase.h"
#include "ScaledSkinImage.h"

#include <QSlider>

namespace quillLib {

/// Horizontal slider: the dialog's background, a coloured channel and a thumb drawn from an image
/// or as a pointed grey marker. The image is drawn at its design size times the dialog's skin
/// scale (knobSize()), and the thumb that the mouse grabs and moves is that size too; the channel
/// grows as thick by the same scale. With the keyboard focus
/// the arrow keys, Page Up/Down, Home and End move it; the focused slider carries the focus mark.
class CQuillSlider : public QSlider, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillSlider(QWidget* parent = nullptr, int id = 0);

    bool setThumbImage(const QString& skinName);
    bool isThumbHovered() const { return m_hover; }
    QRect channelRect() const;
    QRect thumbRect() const;
    /// The thumb image's size as drawn: its design size times the skin scale; invalid without an
    /// image (the pointed marker takes the style's thumb).
    QSize knobSize() const;

signals:
    /// The user let the slider go: the left button was released over it (thumb or channel), or a
    /// key that moves it was let go. Carries the control's id; value() is the chosen position.
    void released(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawPointedThumb(QPainter& painter, const QRect& thumb) const;

    ScaledSkinImage m_thumb;
    bool m_hover = false;
};

} // namespace quillLib
