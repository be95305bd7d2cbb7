#pragma once

#include "CQuillImageButton.h"

#include <cstdint>

namespace quillLib {

/// Image button of a tab group: one button of the group at a time is drawn pressed (selected).
///
/// The selection is a 32-bit cell holding the id of the selected button (0 for none), shared by
/// every tab button of this process and of nothing else: another copy of the program, of this
/// user or another, has a selection of its own. The cell starts at 0 when the first button of
/// the process is made and goes with the last one. A button that took the keyboard focus from a
/// click draws itself selected, takes the cell and repaints the sibling it took it from; Tab only
/// puts the focus mark on it (Space or Enter select it, as a click does).
class CQuillTabButton : public CQuillImageButton {
    Q_OBJECT
public:
    explicit CQuillTabButton(QWidget* parent = nullptr, int id = 0);
    ~CQuillTabButton() override;

    /// Id held by the selection cell (0 when none).
    std::int32_t selectedId() const;
    /// Makes this button the selected one of the group and repaints the previous one.
    void select();

protected:
    int faceState() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void repaintSibling(std::int32_t id) const;

    bool m_focusFromClick = false;
};

} // namespace quillLib
