#pragma once

#include "CDialogBG.h"

namespace qx {

/// A skinned dialog that sets itself up once, right before it is first shown: the caller's
/// settings are in by then, and the dialog is centred and its background cached at its final
/// size.
class CSkinDialog : public quillLib::CDialogBG {
    Q_OBJECT
public:
    using CDialogBG::CDialogBG;

    void setVisible(bool visible) override;

protected:
    /// Skins, places and labels the controls from the dialog's settings.
    virtual void initDialog() = 0;

private:
    bool m_initialised = false;
};

} // namespace qx
