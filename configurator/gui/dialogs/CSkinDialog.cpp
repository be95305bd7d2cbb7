/*
 * Runs a dialog's one-time setup from the first setVisible(true), before the base class shows it,
 * and gives the setups the shared message frame and the growth to a share of the screen.
 */
#include "gui/dialogs/CSkinDialog.h"

#include "CQuillImageButton.h"
#include "DialogHelpers.h"
#include "SkinSetups.h"
#include "gui/dialogs/ScreenArea.h"

namespace qx {

void CSkinDialog::setVisible(bool visible) {
    // The flag is set before initDialog() runs, so a show from inside it does not start the setup
    // again.
    if (visible && !m_initialised) {
        m_initialised = true;
        initDialog();
    }
    CDialogBG::setVisible(visible);
}

QSize CSkinDialog::screenArea(const QSize& fallback) const {
    if (!m_screenArea.isEmpty()) {
        return m_screenArea;
    }
    return primaryScreenArea(fallback);
}

void CSkinDialog::growToScreenShare(QSize minimum, double widthShare, double heightShare) {
    growTo(grownSize(minimum, widthShare, heightShare, screenArea(minimum)));
}

void CSkinDialog::setUpMessageFrame(QSize design, quillLib::CQuillImageButton& close, QRect closeRect) {
    quillLib::applyDialogFont(this);
    resize(design);
    setBackground(QStringLiteral("msg_nr.png"));
    quillLib::applyCloseSkin(close, this);
    close.setGeometry(closeRect);
}

} // namespace qx
