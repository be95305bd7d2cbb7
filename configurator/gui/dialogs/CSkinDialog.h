#pragma once

#include "CDialogBG.h"

#include <QRect>
#include <QSize>

namespace quillLib {
class CQuillImageButton;
}

namespace qx {

/// A skinned dialog that sets itself up once, right before it is first shown: the caller's
/// settings are in by then, and the dialog is centred and its background cached at its final
/// size.
class CSkinDialog : public quillLib::CDialogBG {
    Q_OBJECT
public:
    using CDialogBG::CDialogBG;

    void setVisible(bool visible) override;

    /// The screen area the dialog grows to on its first show; an empty size (the default) means
    /// the primary screen's available area at that time.
    void setScreenArea(const QSize& area) { m_screenArea = area; }
    /// The set area, else the primary screen's available area (`fallback` without a screen).
    QSize screenArea(const QSize& fallback) const;

protected:
    /// Skins, places and labels the controls from the dialog's settings.
    virtual void initDialog() = 0;
    /// The frame of the message-style dialogs: the dialog font on every control, the design size,
    /// the "msg_nr.png" picture, and the close button at `closeRect`.
    void setUpMessageFrame(QSize design, quillLib::CQuillImageButton& close, QRect closeRect);
    /// Grows the dialog to its shares of the screen area, never below `minimum` (grownSize,
    /// growTo): the last step of initDialog().
    void growToScreenShare(QSize minimum, double widthShare, double heightShare);

private:
    bool m_initialised = false;
    QSize m_screenArea;
};

} // namespace qx
