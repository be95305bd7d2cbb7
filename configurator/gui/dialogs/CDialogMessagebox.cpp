/*
 * Fills in the shared small box for a plain message: at first show, the button-set bits from
 * setMessage() decide which of OK, Cancel and close are shown and whether Cancel is the default,
 * and OK simply accepts.
 */
#include "gui/dialogs/CDialogMessagebox.h"

#include "CQuillImageButton.h"
#include "CQuillText.h"

namespace qx {

namespace {
constexpr QRect kMessageRect(55, 64, 420, 25);
constexpr int kCentred = 1;
} // namespace

CDialogMessagebox::CDialogMessagebox(QWidget* parent) : CDialogSmallBox(parent, kMessageRect) {}

void CDialogMessagebox::setMessage(const QString& text, unsigned buttonSet) {
    m_messageText = text;
    m_buttonSet = buttonSet;
}

void CDialogMessagebox::initBox() {
    okButton().setVisible((m_buttonSet & ButtonOk) != 0);
    cancelButton().setVisible((m_buttonSet & ButtonCancel) != 0);
    closeButton().setVisible((m_buttonSet & ButtonClose) != 0);
    if ((m_buttonSet & DefaultCancel) != 0) {
        setDefaultChoice(cancelButton());
    }
    textLine().setTextAlignment(kCentred);
    textLine().setText(m_messageText);
}

void CDialogMessagebox::onOk() {
    accept();
}

} // namespace qx
