#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"

#include <QAbstractButton>
#include <array>

namespace quillLib {

/// What every skinned button shares: the mouse state (normal, hover, pressed, disabled) that the
/// pointer entering and leaving sets, four image slots, and a click signal carrying the control's id.
/// With the keyboard focus, Space, Enter and Return press the button: down while the key is held,
/// pressByKey() once it is let go.
class CQuillButtonBase : public QAbstractButton, public CWidgetBase {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    explicit CQuillButtonBase(QWidget* parent, int id);

    /// The tracked state; a disabled button is always drawn as Disabled.
    int state() const { return m_state; }
    void setState(int state);
    int drawnState() const { return isEnabled() ? m_state : Disabled; }

    bool takesEnter() const override { return true; }

    /// Image slots 1..4 (index 0..3).
    const CSkinImage& slot(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }

signals:
    void clickedId(int id);

protected:
    /// Loads the four slots from skin names and repaints; nothing is loaded when a name is empty.
    void loadSlotImages(const std::array<QString, 4>& names);
    /// `name`, or `fallback` when it is empty: how the buttons' optional images fall back.
    static const QString& orElse(const QString& name, const QString& fallback) {
        return name.isEmpty() ? fallback : name;
    }
    /// Sets the state without repainting.
    void setStateQuietly(int state) { m_state = state; }

    /// What a key press of the button does once the key is let go; a click here.
    virtual void pressByKey();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int m_state = Normal;
    std::array<CSkinImage, 4> m_slots;
};

} // namespace quillLib
