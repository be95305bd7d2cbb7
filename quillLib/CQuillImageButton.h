#pragma once

#include "CQuillButton.h"

namespace quillLib {

/// Button drawn from skin images: slots 1..4 are the normal, hover, pressed and disabled images.
/// Display mode 0 follows the mouse state, 1 follows a state the owner sets, anything else draws
/// nothing. Without a normal image it falls back to the plain look.
class CQuillImageButton : public CQuillButton {
    Q_OBJECT
public:
    explicit CQuillImageButton(QWidget* parent = nullptr, int id = 0);

    /// Loads the three skin images; empty hover or pressed names fall back to the normal image and
    /// the disabled image is always the normal one. Nothing is loaded when `normal` is empty.
    void setImages(const QString& normal, const QString& hover = {}, const QString& pressed = {});

    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode);
    int displayState() const { return m_displayState; }
    void setDisplayState(int state);

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The state whose image is drawn.
    virtual int faceState();

private:
    int m_displayMode = 0;
    int m_displayState = Normal;
};

} // namespace quillLib
