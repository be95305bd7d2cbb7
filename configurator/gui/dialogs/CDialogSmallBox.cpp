/*
 * Builds the frame common to the message box and the input box. The constructor creates the close,
 * OK and Cancel buttons and the text line, and wires OK to the subclass's onOk() and the other two
 * to reject. At first show, initDialog() skins and places these controls and lets the subclass's
 * initBox() adjust them. It then picks the default button, sets the button labels and grows the
 * dialog to its screen share.
 */
#include "gui/dialogs/CDialogSmallBox.h"

#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "FontMap.h"
#include "SkinSetups.h"
#include "gui/i18n/UiText.h"

namespace qx {

namespace {
constexpr QRect kCloseRect(490, 15, 16, 15);
constexpr QRect kOkRect(350, 150, 57, 30);
constexpr QRect kCancelRect(427, 150, 57, 30);
constexpr double kWidthShare = 0.4;
constexpr double kHeightShare = 0.3;
} // namespace

CDialogSmallBox::CDialogSmallBox(QWidget* parent, const QRect& textRect)
    : CSkinDialog(parent), m_close(new quillLib::CQuillImageButton(this, IdClose)),
      m_ok(new quillLib::CQuillImageButton(this, IdOk)),
      m_cancel(new quillLib::CQuillImageButton(this, IdCancel)),
      m_text(new quillLib::CQuillText(this, IdText)), m_textRect(textRect) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ok, &quillLib::CQuillImageButton::clicked, this, [this] { onOk(); });
    connect(m_cancel, &quillLib::CQuillImageButton::clicked, this, &QDialog::reject);
    connect(m_close, &quillLib::CQuillImageButton::clicked, this, &QDialog::reject);
}

void CDialogSmallBox::initDialog() {
    setUpMessageFrame(kDesignSize, *m_close, kCloseRect);
    quillLib::applyButtonSkin(*m_ok, this);
    m_ok->setGeometry(kOkRect);
    quillLib::applyButtonSkin(*m_cancel, this);
    m_cancel->setGeometry(kCancelRect);

    m_text->setTextColour(quillLib::rgb(255, 255, 255));
    m_text->setBackgroundSource(this);
    m_text->setFont(quillLib::pointFont(QStringLiteral("微软雅黑"), 9.5));
    m_text->setGeometry(m_textRect);

    initBox();
    // Enter answers with the default button wherever the focus is but on another button; the
    // default button has the focus unless the box put it elsewhere (the input box's edit).
    quillLib::CQuillImageButton* chosen = m_defaultChoice;
    for (quillLib::CQuillImageButton* button : {m_ok, m_cancel, m_close}) {
        // The choice falls through OK, Cancel and close while the current pick is unset or hidden:
        // a notice with Cancel hidden gets OK, and if all three are hidden, close is still chosen.
        if (chosen == nullptr || chosen->isHidden()) {
            chosen = button;
        }
    }
    setDefaultButton(chosen);
    // This happens only when initBox() focused nothing; the input box's edit keeps the focus it
    // was given.
    if (focusWidget() == nullptr) {
        chosen->setFocus();
    }

    m_ok->setText(uiText("qx_ok"));
    m_cancel->setText(uiText("qx_cancel"));

    growToScreenShare(kDesignSize, kWidthShare, kHeightShare);
}

} // namespace qx
