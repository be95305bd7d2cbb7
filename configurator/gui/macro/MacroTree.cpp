/*
 * Free functions built around a CQuillTreeCtrl whose macro entries are MacroTreeWidgetItem objects
 * carrying MacroTreeItem data. macroTreeItem's type check is the common gate for lookup, data
 * updates and the selected path. Filling lists a folder from disk through listMacroFolder, builds
 * all the items recursively, and only then attaches them under the parent or at the top level.
 */
#include "gui/macro/MacroTree.h"

#include "CQuillTreeCtrl.h"
#include "DrawHelpers.h"
#include "SkinFolder.h"
#include "core/macro/MacroFolders.h"
#include "gui/macro/MacroTreeWidgetItem.h"

#include <QTreeWidgetItemIterator>

namespace qx {

namespace {

constexpr int kImageSize = 16;

/// Builds the items of `entries` before they join the tree, so that each level is added at once.
QList<QTreeWidgetItem*> makeItems(quillLib::CQuillTreeCtrl& tree, const std::vector<MacroEntry>& entries) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const MacroEntry& entry : entries) {
        auto* item = new MacroTreeWidgetItem(entry.item);
        // The entry's MacroImage value is used directly as an index into the image list set by
        // loadMacroTreeImages.
        tree.setItemImage(item, static_cast<int>(entry.image));
        if (!entry.children.empty()) {
            // The recursion follows the nesting of the listed entries, so subfolders arrive with
            // their whole subtree already built.
            item->addChildren(makeItems(tree, entry.children));
        }
        items.append(item);
    }
    return items;
}

const MacroTreeItem* selectedData(const quillLib::CQuillTreeCtrl& tree) {
    return macroTreeItem(tree.selectedItem());
}

} // namespace

bool fillMacroTree(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* parent,
                   const std::filesystem::path& folder, const MacroSlots* profileSlots, bool showAll) {
    // An empty folder path adds nothing and still reports success.
    if (folder.empty()) {
        return true;
    }
    const QList<QTreeWidgetItem*> items = makeItems(tree, listMacroFolder(folder, profileSlots, showAll));
    if (parent != nullptr) {
        parent->addChildren(items);
    } else {
        tree.addTopLevelItems(items);
    }
    return true;
}

void freeMacroTree(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* start) {
    if (start == nullptr) {
        tree.deleteAllItems();
        return;
    }
    // takeChildren detaches the children and qDeleteAll frees them, together with their
    // descendants and data; start itself stays in the tree.
    qDeleteAll(start->takeChildren());
}

const MacroTreeItem* macroTreeItem(const QTreeWidgetItem* item) {
    // Items of any other type give null, and this check guards the static_cast below.
    if (item == nullptr || item->type() != MacroTreeWidgetItem::kType) {
        return nullptr;
    }
    return &static_cast<const MacroTreeWidgetItem*>(item)->macroData();
}

bool setMacroTreeItem(QTreeWidgetItem* item, MacroTreeItem data) {
    // Goes through macroTreeItem, so items that are not macro items are left unchanged.
    if (macroTreeItem(item) == nullptr) {
        return false;
    }
    static_cast<MacroTreeWidgetItem*>(item)->setMacroData(std::move(data));
    return true;
}

QTreeWidgetItem* insertMacroTreeItem(quillLib::CQuillTreeCtrl& tree, QTreeWidgetItem* parent,
                                     MacroTreeItem data, MacroImage image) {
    return tree.insertItem(new MacroTreeWidgetItem(std::move(data)), parent, static_cast<int>(image));
}

QTreeWidgetItem* findMacroTreeItem(const quillLib::CQuillTreeCtrl& tree, const std::filesystem::path& path) {
    // The iterator walks a tree it does not change.
    for (QTreeWidgetItemIterator it(const_cast<quillLib::CQuillTreeCtrl*>(&tree)); *it != nullptr; ++it) {
        const MacroTreeItem* entry = macroTreeItem(*it);
        if (entry != nullptr && entry->path == path) {
            return *it;
        }
    }
    return nullptr;
}

std::filesystem::path selectedMacroPath(const quillLib::CQuillTreeCtrl& tree) {
    const MacroTreeItem* data = selectedData(tree);
    // Folder or macro is decided by isFolder on the stored path; no selection, or an item without
    // macro data, gives an empty path.
    return (data != nullptr && !isFolder(data->path)) ? data->path : std::filesystem::path();
}

std::filesystem::path selectedFolderPath(const quillLib::CQuillTreeCtrl& tree) {
    const MacroTreeItem* data = selectedData(tree);
    return (data != nullptr && isFolder(data->path)) ? data->path : std::filesystem::path();
}

bool addSkinImages(QList<QPixmap>& images, const QString& pngFile) {
    const QList<QPixmap> strip = quillLib::loadIconStrip(pngFile, kImageSize);
    images.append(strip);
    // Appending an empty strip changes nothing, so a missing file shows only in the result.
    return !strip.isEmpty();
}

bool loadMacroTreeImages(quillLib::CQuillTreeCtrl& tree) {
    QList<QPixmap> images;
    // The strips are appended in this order, so the folder images come before the macro images in
    // the list that the item image indexes point into.
    const bool folders = addSkinImages(images, quillLib::skinFile(QStringLiteral("closeopen.png")));
    const bool macros = addSkinImages(images, quillLib::skinFile(QStringLiteral("FILE.png")));
    tree.setImageList(images);
    // The image list is installed even when one strip failed; only the result reports it.
    return folders && macros;
}

} // namespace qx
