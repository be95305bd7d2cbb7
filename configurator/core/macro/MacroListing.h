#pragma once

// The macro library read into memory for a tree: one pass over the folders, every entry with the
// data its tree item carries and the image it shows.

#include "core/macro/MacroInUse.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx {

/// What every item of the macro tree carries.
struct MacroTreeItem {
    std::filesystem::path path;   ///< the folder or file, without a trailing separator
    std::string name;             ///< display text: the entry's name without its last extension
    std::filesystem::path folder; ///< the folder holding it, with a trailing separator
};

/// Index of an item's image in the tree's image list.
enum class MacroImage : int {
    FolderClosed = 0,
    FolderOpen = 1,
    MacroInUse = 2,
    MacroFree = 3,
};

struct MacroEntry {
    MacroTreeItem item;
    MacroImage image = MacroImage::MacroFree;
    std::vector<MacroEntry> children; ///< folders only

    bool isFolder() const { return image == MacroImage::FolderClosed || image == MacroImage::FolderOpen; }
};

/// Display name of a file or folder name: without its last extension ("a.b.qx" is "a.b").
std::string macroDisplayName(const std::string& entryName);

/// Lists `folder` and everything below it. Folders and files are interleaved in one stable order
/// (by name, letter case aside). Every non-directory is a macro, marked in use when a used slot
/// holds its path. With `showAll` false (picking a macro for a key), a folder is listed only while
/// folderListable() allows it, and once all five slots are used only the macros in use. Folders
/// that cannot be read are listed empty; symbolic links are never followed into; entries whose
/// path would not fit the system's path limit and folders deeper than kMaxFolderDepth are left out.
std::vector<MacroEntry> listMacroFolder(const std::filesystem::path& folder, const MacroSlots* profileSlots,
                                        bool showAll);

} // namespace qx
