#include "dialogs/CSkinDialog.h"

namespace qx {

void CSkinDialog::setVisible(bool visible) {
    if (visible && !m_initialised) {
        m_initialised = true;
        initDialog();
    }
    CDialogBG::setVisible(visible);
}

} // namespace qx
