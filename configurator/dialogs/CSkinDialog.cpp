/*
 * Gives each skinned dialog a one-time initDialog call on its first show, and a source for the
 * screen area it grows to. grownSize scales the design size up to a share of that area.
 * setUpMessageFrame applies the common message frame: font, size, background and close button.
 */
#include "dialogs/CSkinDialog.h"

#include "CQuillImageButton.h"
#include "DialogHelpers.h"
#include "SkinSetups.h"
#include "mainwnd/ScreenArea.h"

#include <algorithm>

namespace qx {

void CSkinDialog::setVisible(bool visible) {
    // initDialog runs on the first show only. A later hide and show keeps the controls as they
    // were set up.
    if (visible && !m_initialised) {
        m_initialised = true;
        initDialog();
    }
    CDialogBG::setVisible(visible);
}

QSize CSkinDialog::screenArea(const QSize& fallback) const {
    // A size set with setScreenArea takes priority; otherwise the primary screen's area is asked
    // for.
    if (!m_screenArea.isEmpty()) {
        return m_screenArea;
    }
    return primaryScreenArea(fallback);
}

// Each side is the larger of the design size and the truncated share. For example, design 730×340
// with shares 0.5 and 0.35 on 1920×1080 gives 960×378; on 1280×720 it gives 730×340.
QSize CSkinDialog::grownSize(const QSize& design, double widthShare, double heightShare, const QSize& area) {
    return {std::max(design.width(), static_cast<int>(widthShare * area.width())),
            std::max(design.height(), static_cast<int>(heightShare * area.height()))};
}

void CSkinDialog::setUpMessageFrame(QSize design, quillLib::CQuillImageButton& close, QRect closeRect) {
    quillLib::applyDialogFont(this);
    // The resize happens before the background is set, so the picture is set on a dialog already
    // at its design size.
    resize(design);
    setBackground(QStringLiteral("msg_nr.png"));
    quillLib::applyCloseSkin(close, this);
    close.setGeometry(closeRect);
}

} // namespace qx
