#pragma once

// File-system functions of the macro library. A folder here is a directory that is not a symbolic
// link: the library never descends through a link, so nothing outside it is listed or deleted.

#include "core/macro/UniqueFd.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx {

/// Deeper folders are neither listed nor emptied (one descriptor stays open per level).
inline constexpr int kMaxFolderDepth = 200;

/// A real directory (not a symbolic link to one). False for an empty path.
bool isFolder(const std::filesystem::path& path);

/// Something that is not a directory and can be opened for reading (never waits on a FIFO).
bool fileExists(const std::filesystem::path& path);

/// Anything at all has this name: file, folder, FIFO, a symbolic link even when it dangles.
bool entryExists(const std::filesystem::path& path);

/// Creates the folder and every missing folder above it. True when it is a folder afterwards;
/// false for an empty path.
bool ensureFolder(const std::filesystem::path& path);

/// Removes the folder with everything in it. Symbolic links are removed themselves, never what they
/// point to; folders whose owner may not write, read or enter them are opened up to their owner
/// first so that they can be emptied. What cannot be removed stays; nothing is reported.
void deleteFolderTree(const std::filesystem::path& folder);

/// The path without trailing separators ("a/b/" is "a/b"; "/" stays "/").
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

/// `path` lies strictly below `folder` once every symbolic link above its last component is
/// resolved (the last component is taken as it stands: a link there is the link itself).
bool isInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

/// One entry of a folder as the folder listing gives it, without a stat call where the file system
/// tells the type.
struct FolderEntry {
    std::string name;
    bool directory = false; ///< a real directory, not a link to one
};

/// The entries of the open folder except "." and "..", in the order the file system gives them.
std::vector<FolderEntry> readFolder(int folderFd);

/// Opens a sub-folder of an open folder, refusing a symbolic link. Invalid on failure (errno set).
UniqueFd openSubFolder(int parentFd, const std::string& name);

} // namespace qx
