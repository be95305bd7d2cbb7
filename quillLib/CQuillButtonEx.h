#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"

#include <QAbstractButton>
#include <array>

namespace quillLib {

/// Self-drawn button whose look comes entirely from the overridable draw(); the base draws a red
/// rectangle, so every subclass replaces it. Press shows state 2, release state 1.
class CQuillButtonEx : public QAbstractButton, public CWidgetBase {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    explicit CQuillButtonEx(QWidget* parent = nullptr, int id = 0);

    int state() const { return m_state; }
    void setState(int state);
    int drawnState() const { return isEnabled() ? m_state : Disabled; }

    const CSkinImage& slot(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }

signals:
    void clickedId(int id);

protected:
    virtual void draw(QPainter& painter, const QRect& rect);
    CSkinImage& slotRef(int index) { return m_slots.at(static_cast<std::size_t>(index)); }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_state = Normal;
    std::array<CSkinImage, 4> m_slots;
};

} // namespace quillLib
