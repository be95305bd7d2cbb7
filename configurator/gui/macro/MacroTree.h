#pragma once

// The macro library shown in a skinned tree: filling it from disk, the data every item carries,
// the selected macro or folder, and the tree's images.

#include "core/macro/MacroListing.h"

#include <QList>
#include <QPixmap>
#include <filesystem>

class QTreeWidgetItem;

namespace quillLib {
class CQuillTreeCtrl;
}

namespace qx {

/// Lists `folder` (see listMacroFolder) below `parent` (null: the top level) after any items it
/// has. Always true.
bool fillMacroTree(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* parent,
                   const std::filesystem::path& folder, const MacroSlots* profileSlots, bool showAll);

/// Deletes every item below `start` (null: the whole tree) and with them their data.
void freeMacroTree(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* start);

/// The data of a macro tree item; null for any other item or none.
const MacroTreeItem* macroTreeItem(const QTreeWidgetItem* item);

/// Gives a macro tree item new data (after a rename) and shows its new name; false for any other
/// item.
bool setMacroTreeItem(QTreeWidgetItem* item, MacroTreeItem data);

/// Appends an item with `data` as the last child of `parent` (null: the top level).
QTreeWidgetItem* insertMacroTreeItem(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* parent,
                                     MacroTreeItem data, MacroImage image);

/// The item whose data names `path`; null when none does.
QTreeWidgetItem* findMacroTreeItem(const quillLib::CQuillTreeCtrl& tree, const std::filesystem::path& path);

/// The selected item's path when it is not a folder; empty with no selection or no item data.
std::filesystem::path selectedMacroPath(const quillLib::CQuillTreeCtrl& tree);
/// The selected item's path when it is a folder; empty otherwise.
std::filesystem::path selectedFolderPath(const quillLib::CQuillTreeCtrl& tree);

/// Appends the 16 × 16 images of a strip (pure red transparent) to `images`; false, with nothing
/// added, when the file cannot be read.
bool addSkinImages(QList<QPixmap>& images, const QString& pngFile);

/// Gives the tree its four images from the skin: folder closed and open ("closeopen.png"), macro
/// in use and not in use ("FILE.png"). False when a strip is missing.
bool loadMacroTreeImages(quillLib::CQuillTreeCtrl& tree);

} // namespace qx
