#pragma once

#include "CQuillImageButton.h"

#include <QSharedMemory>
#include <cstdint>

namespace quillLib {

/// Image button of a tab group: one button of the group at a time is drawn pressed (selected).
///
/// The selection is a 32-bit cell in named shared memory holding the id of the selected button
/// (0 for none), shared by every tab button of every process on the machine. A button with the
/// keyboard focus draws itself selected, takes the cell and repaints the sibling it took it from.
class CQuillTabButton : public CQuillImageButton {
    Q_OBJECT
public:
    explicit CQuillTabButton(QWidget* parent = nullptr, int id = 0);
    ~CQuillTabButton() override;

    /// Id held by the shared selection cell (0 when none or when the group could not be joined).
    std::int32_t selectedId() const;
    /// Makes this button the selected one of the group and repaints the previous one.
    void select();
    bool isInGroup() const { return m_cell != nullptr; }

    /// Name of the shared memory the group lives in, "quillTabButton_1" unless changed. Tests use
    /// their own name so that they do not share a selection with a running program.
    static QString groupName();
    static void setGroupName(const QString& name);

protected:
    int faceState() override;

private:
    bool joinGroup();
    void repaintSibling(std::int32_t id) const;

    QSharedMemory m_memory;
    std::int32_t* m_cell = nullptr;
};

} // namespace quillLib
