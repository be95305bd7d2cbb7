#pragma once

#include "Colour.h"

#include <QPointer>
#include <QWidget>

namespace quillLib {

/// The one-pixel outline around an edit, drawn on the parent's surface just outside the edit.
/// A sibling of the edit that sits under it, one pixel larger on each side, ignoring the mouse.
class CEditOutline : public QWidget {
    Q_OBJECT
public:
    explicit CEditOutline(QWidget* edit);

    void setColour(ColorRef colour);
    void setOutlineVisible(bool visible);
    /// Follows the edit's geometry, visibility and stacking.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_edit;
    ColorRef m_colour = 0;
    bool m_visible = true;
};

} // namespace quillLib
