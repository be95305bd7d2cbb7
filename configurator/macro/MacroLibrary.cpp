/*
 * Creates, deletes, renames, imports and exports macros and folders under one library root,
 * checking the profile slots to refuse changes to anything in use. Every operation returns a
 * LibraryResult that holds either a refusal message key or the affected path, its display name and
 * its parent folder. checkRename and checkExport run the same checks as rename and exportFile, so
 * a caller can vet a selection before asking the user for a name or a target.
 */
#include "macro/MacroLibrary.h"

#include "macro/MacroCopy.h"
#include "macro/MacroFolders.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

// A refusal carries only the message key; the payload stays empty.
LibraryResult refused(const char* key) {
    return {key, {}};
}

// The folder gets a trailing '/': /lib/a/x.mac gives /lib/a/.
LibraryResult done(fs::path path, std::string name) {
    fs::path folder = path.parent_path();
    folder += '/';
    return {{}, {std::move(path), std::move(name), std::move(folder)}};
}

/// Renames without ever replacing what has the new name; falls back to a plain rename (after the
/// caller's check) on file systems that cannot promise that.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the kernel fail with EEXIST rather than overwrite the target.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only the 'not supported' errors fall back; any other failure, EEXIST included, returns
    // false.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return !entryExists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

// Accepts a single path component only, so a name can never point into another folder.
bool isSafeEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

MacroLibrary::MacroLibrary(fs::path root, const MacroSlots* profileSlots)
    : m_root(withoutTrailingSeparator(root)), m_slots(profileSlots) {}

bool MacroLibrary::inLibrary(const fs::path& path) const {
    return isInsideFolder(m_root, path);
}

bool MacroLibrary::isLibraryFolder(const fs::path& folder) const {
    std::error_code ec;
    // The root itself also counts; equivalent reports a missing path through ec and returns false
    // instead of throwing.
    return (isFolder(folder) && inLibrary(folder)) || fs::equivalent(folder, m_root, ec);
}

LibraryResult MacroLibrary::parentForNew(const fs::path& selected) const {
    // No selection means the root, with the name and folder fields left empty.
    if (selected.empty()) {
        return {{}, {m_root, {}, {}}};
    }
    if (!isFolder(selected) || !inLibrary(selected)) {
        return refused(macro_msg::kSelectFolder);
    }
    return {{}, {selected, {}, {}}};
}

LibraryResult MacroLibrary::newFolder(const fs::path& parent, std::string_view name) const {
    if (name.empty()) {
        return refused(macro_msg::kFolderExists);
    }
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    if (!isLibraryFolder(parent)) {
        return refused(macro_msg::kSelectFolder);
    }
    // The parent's trailing separator is removed before the name is joined.
    const fs::path path = withoutTrailingSeparator(parent) / name;
    // Checked before creating, so an existing entry is reported as existing rather than as a
    // failure.
    if (entryExists(path)) {
        return refused(macro_msg::kFolderExists);
    }
    if (!ensureFolder(path)) {
        return refused(macro_msg::kFailed);
    }
    return done(path, std::string(name));
}

LibraryResult MacroLibrary::newMacro(const fs::path& parent, std::string_view name) const {
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    if (!isLibraryFolder(parent)) {
        return refused(macro_msg::kSelectFolder);
    }
    const fs::path path = withoutTrailingSeparator(parent) / (std::string(name) + kMacroExtension);
    if (entryExists(path)) {
        return refused(macro_msg::kMacroExists);
    }
    // O_EXCL still refuses if the file appeared after the check above; the new empty file's
    // descriptor is closed when fd leaves scope.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return refused(errno == EEXIST ? macro_msg::kMacroExists : macro_msg::kFailed);
    }
    return done(path, std::string(name));
}

LibraryResult MacroLibrary::deleteFolder(const fs::path& selected) const {
    if (selected.empty()) {
        return refused(macro_msg::kSelectFolder);
    }
    // The in-use check comes before the type check, so a selection that a used slot refers to is
    // refused as in use.
    if (pathInUse(selected, m_slots)) {
        return refused(macro_msg::kInUse);
    }
    if (!isFolder(selected) || !inLibrary(selected)) {
        return refused(macro_msg::kSelectFolder);
    }
    deleteFolderTree(selected);
    // Success is judged by the folder being gone afterwards.
    if (entryExists(selected)) {
        return refused(macro_msg::kFailed);
    }
    return done(selected, macroDisplayName(selected.filename().native()));
}

LibraryResult MacroLibrary::deleteMacro(const fs::path& selected) const {
    if (selected.empty() || isFolder(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    if (pathInUse(selected, m_slots)) {
        return refused(macro_msg::kInUse);
    }
    if (!inLibrary(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    // A file that is already gone (ENOENT) still counts as deleted.
    if (::unlink(selected.c_str()) != 0 && errno != ENOENT) {
        return refused(macro_msg::kFailed);
    }
    return done(selected, macroDisplayName(selected.filename().native()));
}

LibraryResult MacroLibrary::checkRename(const fs::path& selected) const {
    if (selected.empty()) {
        return refused(macro_msg::kSelectMacro);
    }
    if (pathInUse(selected, m_slots)) {
        return refused(macro_msg::kInUse);
    }
    if (!inLibrary(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    return {{}, {selected, macroDisplayName(selected.filename().native()), {}}};
}

LibraryResult MacroLibrary::rename(const fs::path& selected, std::string_view newName) const {
    LibraryResult check = checkRename(selected);
    if (!check.ok()) {
        return check;
    }
    if (!isSafeEntryName(newName)) {
        return refused(macro_msg::kBadName);
    }
    // Folders take newName as given; macros get kMacroExtension appended.
    const bool folder = isFolder(selected);
    std::string fileName(newName);
    if (!folder) {
        fileName += kMacroExtension;
    }
    // Dropping a trailing separator makes parent_path the containing folder: /lib/a/ becomes
    // /lib/a, whose parent is /lib.
    const fs::path from = withoutTrailingSeparator(selected);
    const fs::path to = from.parent_path() / fileName;
    // Renaming to the current name succeeds without touching the disk.
    if (to == from) {
        return done(to, std::string(newName));
    }
    if (entryExists(to)) {
        return refused(folder ? macro_msg::kFolderExists : macro_msg::kMacroExists);
    }
    if (!renameNoReplace(from, to)) {
        return refused(macro_msg::kFailed);
    }
    return done(to, std::string(newName));
}

fs::path MacroLibrary::importFolder(const fs::path& selected) const {
    // Falls back to the root for an empty selection, a file or anything outside the library.
    return (!selected.empty() && isFolder(selected) && inLibrary(selected)) ? selected : m_root;
}

LibraryResult MacroLibrary::importFile(const fs::path& folder, const fs::path& source) const {
    // The imported file keeps its source file name, extension included.
    const std::string name = source.filename().native();
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    if (!isLibraryFolder(folder)) {
        return refused(macro_msg::kSelectFolder);
    }
    const fs::path target = withoutTrailingSeparator(folder) / name;
    // The copy lands in the library, so a link found there is replaced, never written through.
    if (!copyMacroFile(source, target, true) && !copyMacroFile(source, target, true)) {
        return refused(macro_msg::kFailed);
    }
    return done(target, macroDisplayName(name));
}

LibraryResult MacroLibrary::checkExport(const fs::path& selected) const {
    // Export needs only a selection that is not a folder; it is not checked against the library or
    // the slots.
    if (selected.empty() || isFolder(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    return {{}, {selected, macroDisplayName(selected.filename().native()), {}}};
}

LibraryResult MacroLibrary::exportFile(const fs::path& macro, const fs::path& target) const {
    LibraryResult check = checkExport(macro);
    if (!check.ok()) {
        return check;
    }
    if (!copyMacroFile(macro, target, false)) {
        return refused(macro_msg::kFailed);
    }
    // The result names the target, so the display name follows the chosen export name.
    return {{}, {target, macroDisplayName(target.filename().native()), {}}};
}

} // namespace qx
