#pragma once

#include "CDialogBG.h"

#include <QSize>

namespace qx {

/// A skinned dialog that sets itself up once, right before it is first shown: the caller's
/// settings are in by then, and the dialog is centred and its background cached at its final
/// size.
class CSkinDialog : public quillLib::CDialogBG {
    Q_OBJECT
public:
    using CDialogBG::CDialogBG;

    void setVisible(bool visible) override;

    /// The screen area the dialog grows to; an empty size (the default) means the primary
    /// screen's available area at the time of the first show.
    void setScreenArea(const QSize& area) { m_screenArea = area; }

    /// A dialog designed at `design` on a screen area of `area`: the given shares of the area,
    /// truncated, never below the design size.
    static QSize grownSize(const QSize& design, const QSize& area, double widthShare, double heightShare);

protected:
    /// Skins, places and labels the controls from the dialog's settings.
    virtual void initDialog() = 0;

    /// Resizes the dialog from its current (design) size to grownSize() of the screen area and
    /// scales every child control by the same ratios.
    void growToScreen(double widthShare, double heightShare);

private:
    QSize screenArea() const;

    bool m_initialised = false;
    QSize m_screenArea;
};

} // namespace qx
