#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"

#include <QAbstractButton>
#include <array>

namespace quillLib {

/// Self-drawn push button: a rounded frame whose colour follows the mouse, an optional fill and a
/// centred text. Base of the image, check and tab buttons, which use its four image slots.
///
/// Every left press flips the checked flag (isChecked()); a click emits clickedId(controlId()).
class CQuillButton : public QAbstractButton, public CWidgetBase {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    explicit CQuillButton(QWidget* parent = nullptr, int id = 0);

    /// The tracked state; a disabled button is always drawn as Disabled.
    int state() const { return m_state; }
    void setState(int state);
    int drawnState() const { return isEnabled() ? m_state : Disabled; }

    /// Image slots 1..4 (index 0..3).
    const CSkinImage& slot(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }

signals:
    void clickedId(int id);

protected:
    CSkinImage& slotRef(int index) { return m_slots.at(static_cast<std::size_t>(index)); }
    /// Draws the rounded-frame look into the painter over `rect`.
    void drawPlain(QPainter& painter, const QRect& rect);
    /// Draws an image over the whole button and the text on it, as image buttons do.
    void drawImageFace(QPainter& painter, const QRect& rect, const CSkinImage& image, int state);
    /// Colour of the text for a drawn state.
    ColorRef textColourFor(int state) const;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    int m_state = Normal;
    std::array<CSkinImage, 4> m_slots;
};

} // namespace quillLib
