#include "dialogs/CSkinDialog.h"

#include "DialogHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace qx {

void CSkinDialog::setVisible(bool visible) {
    if (visible && !m_initialised) {
        m_initialised = true;
        initDialog();
    }
    CDialogBG::setVisible(visible);
}

QSize CSkinDialog::grownSize(const QSize& design, const QSize& area, double widthShare, double heightShare) {
    return {std::max(design.width(), static_cast<int>(widthShare * area.width())),
            std::max(design.height(), static_cast<int>(heightShare * area.height()))};
}

QSize CSkinDialog::screenArea() const {
    if (!m_screenArea.isEmpty()) {
        return m_screenArea;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : size();
}

void CSkinDialog::growToScreen(double widthShare, double heightShare) {
    QSize reference = size();
    resize(grownSize(reference, screenArea(), widthShare, heightShare));
    quillLib::rescaleChildren(this, reference);
}

} // namespace qx
