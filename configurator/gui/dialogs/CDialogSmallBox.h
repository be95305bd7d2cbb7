#pragma once

#include "gui/dialogs/CSkinDialog.h"

#include <QRect>
#include <QSize>

namespace quillLib {
class CQuillImageButton;
class CQuillText;
} // namespace quillLib

namespace qx {

/// What the message box and the input box share: a frameless 530 × 200 picture ("msg_nr.png")
/// with a close button, OK and Cancel, one line of text, and on the first show the growth to
/// the screen's share (40 % of its width, 30 % of its height, never below 530 × 200).
class CDialogSmallBox : public CSkinDialog {
    Q_OBJECT
public:
    /// Control ids of the parts both boxes have.
    enum ControlId { IdOk = 11, IdCancel = 12, IdClose = 1002, IdText = 1003 };

    static constexpr QSize kDesignSize{530, 200};

protected:
    /// `textRect` is where the text line sits in the 530 × 200 design.
    CDialogSmallBox(QWidget* parent, const QRect& textRect);

    /// The box's own part of the first show: after the common controls are skinned and placed,
    /// before the button texts are set and the dialog grows to the screen.
    virtual void initBox() = 0;
    /// From initBox(): the button Enter presses (see CDialogBG::setDefaultButton) and that has the
    /// focus unless the box gives it to a control of its own. Without a choice (or when the chosen
    /// one is hidden) it is the first shown of OK, Cancel and close.
    void setDefaultChoice(quillLib::CQuillImageButton& button) { m_defaultChoice = &button; }
    /// OK was clicked: the box takes its answer and accepts.
    virtual void onOk() = 0;

    quillLib::CQuillImageButton& okButton() const { return *m_ok; }
    quillLib::CQuillImageButton& cancelButton() const { return *m_cancel; }
    quillLib::CQuillImageButton& closeButton() const { return *m_close; }
    quillLib::CQuillText& textLine() const { return *m_text; }

    void initDialog() final;

private:
    quillLib::CQuillImageButton* m_close;
    quillLib::CQuillImageButton* m_ok;
    quillLib::CQuillImageButton* m_cancel;
    quillLib::CQuillText* m_text;
    quillLib::CQuillImageButton* m_defaultChoice = nullptr;
    QRect m_textRect;
};

} // namespace qx
