#pragma once

// A macro tree item that owns its MacroTreeItem: the data goes when the item is deleted.

#include "core/macro/MacroListing.h"

#include <QTreeWidgetItem>

namespace qx {

class MacroTreeWidgetItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 61;

    explicit MacroTreeWidgetItem(MacroTreeItem data)
        : QTreeWidgetItem(QStringList{QString::fromStdString(data.name)}, kType), m_data(std::move(data)) {}

    const MacroTreeItem& macroData() const { return m_data; }
    /// After a rename: the new path and name, and the text shown.
    void setMacroData(MacroTreeItem data) {
        m_data = std::move(data);
        setText(0, QString::fromStdString(m_data.name));
    }

private:
    MacroTreeItem m_data;
};

} // namespace qx
