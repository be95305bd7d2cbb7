/*
 * Implements the macro library's disk operations under one root folder. Each public operation
 * checks its inputs in a fixed order and answers with a LibraryResult built by refused() or
 * done(). Deleting and renaming first take the bindings' change lock and then ask inUse() which
 * profiles bind the entry. Names pass through trimmedEntryName and isSafeEntryName, and
 * shownNameTaken keeps two entries from showing under one display name. rename moves the entry
 * without replacing anything, then has the bindings carry the new path, and moves the entry back
 * when they cannot.
 */
#include "core/macro/MacroLibrary.h"

#include "core/macro/MacroCopy.h"
#include "core/macro/MacroFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

// A refusal carries only the message key, so ok() is false and item and profiles stay empty.
LibraryResult refused(const char* key) {
    return {key, {}, {}};
}

// The item's folder is the parent plus a trailing '/', the form the listing stores: for
// /lib/a/m.qx it is /lib/a/.
LibraryResult done(fs::path path, std::string name) {
    fs::path folder = path.parent_path();
    folder += '/';
    return {{}, {std::move(path), std::move(name), std::move(folder)}, {}};
}

/// Renames without ever replacing what has the new name; falls back to a plain rename (after the
/// caller's check) on file systems that cannot promise that.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the existence test and the move one step, so an entry that appears
    // under the new name makes the call fail instead of being overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only EINVAL (the file system lacks the flag) and ENOSYS (no such call) lead to the fallback;
    // any other error, EEXIST included, counts as failure.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return !entryExists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

/// An entry of `folder` other than `except` that the tree shows as `name`: a folder when `folder`
/// is asked for, a macro otherwise.
bool shownNameTaken(const fs::path& folder, const std::string& name, bool wantFolder,
                    const fs::path& except) {
    std::error_code ec;
    // The error_code overloads keep the scan from throwing; a folder that cannot be read reports
    // no clash.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // symlink_status judges a link by itself, so a link to a folder never counts as a folder
        // here.
        const bool entryIsFolder = it->symlink_status(typeError).type() == fs::file_type::directory;
        // The entry named by `except` is skipped by file name, so an entry being renamed or
        // replaced never clashes with itself. Example: new macro 'a' in a folder holding a.txt is
        // refused, because both show as 'a'.
        if (entryIsFolder == wantFolder && it->path().filename() != except.filename() &&
            macroDisplayName(it->path().filename().native()) == name) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string trimmedEntryName(std::string_view name) {
    static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    bool trimmed = true;
    // Passes repeat until one removes nothing, so mixed blanks on both ends all go; a name of
    // blanks only ends empty.
    while (trimmed && !name.empty()) {
        trimmed = false;
        for (std::string_view blank : {std::string_view(" "), std::string_view("\t"), kIdeographicSpace}) {
            if (name.substr(0, blank.size()) == blank) {
                name.remove_prefix(blank.size());
                trimmed = true;
            }
            // The size test matters once the name has been shortened: without it, a name shorter
            // than the blank would give substr a wrapped start position, and it would throw.
            if (name.size() >= blank.size() && name.substr(name.size() - blank.size()) == blank) {
                name.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    return std::string(name);
}

std::size_t entryNameLength(std::string_view typed) {
    const std::string name = trimmedEntryName(typed);
    // Every code point has exactly one byte that is not a continuation byte (10xxxxxx).
    return static_cast<std::size_t>(std::count_if(name.begin(), name.end(), [](char byte) {
        // Example: 'ab' followed by one three-byte character is 5 bytes with 3 lead bytes, so the
        // length is 3.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

bool isSafeEntryName(std::string_view name) {
    // Callers pass the trimmed name. It must be a single path component, and a NUL byte would cut
    // the name short at the system call.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

MacroLibrary::MacroLibrary(fs::path root, const MacroSlots* profileSlots)
    : MacroLibrary(std::move(root), MacroBindings(profileSlots)) {}

// The root is kept without a trailing separator, the same form the items' paths use.
MacroLibrary::MacroLibrary(fs::path root, MacroBindings bindings)
    : m_root(withoutTrailingSeparator(root)), m_bindings(std::move(bindings)) {}

LibraryResult MacroLibrary::inUse(const fs::path& path) const {
    LibraryResult result;
    result.profiles = m_bindings.profilesUsing(path);
    if (!result.profiles.empty()) {
        // A first profile number above 0 means numbered profiles bind the entry, so the message
        // lists them; 0 means the current profile alone, which gets the plain in-use text.
        result.messageKey = result.profiles.front() > 0 ? macro_msg::kInUseBy : macro_msg::kInUse;
    }
    return result;
}

bool MacroLibrary::inLibrary(const fs::path& path) const {
    return isInsideFolder(m_root, path);
}

bool MacroLibrary::isLibraryFolder(const fs::path& folder) const {
    std::error_code ec;
    // The root is not strictly inside itself, so it is matched through equivalent(). With the
    // error_code, equivalent() gives false instead of throwing for a path that does not exist.
    return (isFolder(folder) && inLibrary(folder)) || fs::equivalent(folder, m_root, ec);
}

LibraryResult MacroLibrary::parentForNew(const fs::path& selected) const {
    // No selection means the new entry goes directly under the root.
    if (selected.empty()) {
        return {{}, {m_root, {}, {}}, {}};
    }
    if (!isFolder(selected) || !inLibrary(selected)) {
        return refused(macro_msg::kSelectFolder);
    }
    return {{}, {selected, {}, {}}, {}};
}

LibraryResult MacroLibrary::newFolder(const fs::path& parent, std::string_view typed) const {
    const std::string name = trimmedEntryName(typed);
    if (name.empty()) {
        return refused(macro_msg::kFolderExists);
    }
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    // The parent is checked after the name, so a bad name is reported even when the selection is
    // also wrong.
    if (!isLibraryFolder(parent)) {
        return refused(macro_msg::kSelectFolder);
    }
    const fs::path path = withoutTrailingSeparator(parent) / name;
    // entryExists catches an entry with exactly this name. shownNameTaken catches, for example, a
    // folder 'a.b' when 'a' is typed, since both show as 'a'.
    if (entryExists(path) || shownNameTaken(parent, name, true, {})) {
        return refused(macro_msg::kFolderExists);
    }
    if (!ensureFolder(path)) {
        return refused(macro_msg::kFailed);
    }
    return done(path, name);
}

LibraryResult MacroLibrary::newMacro(const fs::path& parent, std::string_view typed) const {
    const std::string name = trimmedEntryName(typed);
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    if (!isLibraryFolder(parent)) {
        return refused(macro_msg::kSelectFolder);
    }
    const fs::path path = withoutTrailingSeparator(parent) / (name + kMacroExtension);
    if (entryExists(path) || shownNameTaken(parent, name, false, {})) {
        return refused(macro_msg::kMacroExists);
    }
    // O_EXCL makes open fail if anything appeared at the path since the check, so an existing file
    // or link is never opened or truncated. The descriptor closes when `fd` leaves scope, leaving
    // an empty file.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        // EEXIST means something was created there between the check and open; it gets the same
        // message as the check.
        return refused(errno == EEXIST ? macro_msg::kMacroExists : macro_msg::kFailed);
    }
    return done(path, name);
}

LibraryResult MacroLibrary::deleteFolder(const fs::path& selected) const {
    if (selected.empty()) {
        return refused(macro_msg::kSelectFolder);
    }
    // `locked` stays in scope until return, so what lockForChange holds covers both the in-use
    // check and the deletion.
    FileLock locked;
    if (m_bindings.lockForChange(locked) != LockResult::Held) {
        return refused(macro_msg::kFailed);
    }
    // The in-use test comes before the library test, so a bound entry is refused with its binding
    // profiles.
    if (LibraryResult used = inUse(selected); !used.ok()) {
        return used;
    }
    if (!isFolder(selected) || !inLibrary(selected)) {
        return refused(macro_msg::kSelectFolder);
    }
    // Success is judged from the disk afterwards: anything left at the path counts as failure.
    deleteFolderTree(selected);
    if (entryExists(selected)) {
        return refused(macro_msg::kFailed);
    }
    return done(selected, macroDisplayName(selected.filename().native()));
}

LibraryResult MacroLibrary::deleteMacro(const fs::path& selected) const {
    // A folder is refused before any lock is taken; the remaining order matches deleteFolder.
    if (selected.empty() || isFolder(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    FileLock locked;
    if (m_bindings.lockForChange(locked) != LockResult::Held) {
        return refused(macro_msg::kFailed);
    }
    if (LibraryResult used = inUse(selected); !used.ok()) {
        return used;
    }
    if (!inLibrary(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    // An entry that is already gone (ENOENT) counts as deleted; unlink removes a link itself, not
    // its target.
    if (::unlink(selected.c_str()) != 0 && errno != ENOENT) {
        return refused(macro_msg::kFailed);
    }
    return done(selected, macroDisplayName(selected.filename().native()));
}

LibraryResult MacroLibrary::checkRename(const fs::path& selected) const {
    if (selected.empty()) {
        return refused(macro_msg::kSelectMacro);
    }
    // With the profiles at hand a bound entry takes its bindings along; read-only slots keep it.
    if (!m_bindings.writable()) {
        // Example: with read-only slots, a macro held by a slot is refused here. With writable
        // bindings the same macro passes, and carryRename moves its binding later.
        if (LibraryResult used = inUse(selected); !used.ok()) {
            return used;
        }
    }
    if (!inLibrary(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    // The item's name is the display name, which rename compares the typed name with.
    return {{}, {selected, macroDisplayName(selected.filename().native()), {}}, {}};
}

LibraryResult MacroLibrary::rename(const fs::path& selected, std::string_view typed) {
    // Taking the lock before checkRename keeps its in-use answer valid until carryRename has run.
    FileLock locked;
    if (m_bindings.lockForChange(locked) != LockResult::Held) {
        return refused(macro_msg::kFailed);
    }
    LibraryResult check = checkRename(selected);
    if (!check.ok()) {
        return check;
    }
    const std::string newName = trimmedEntryName(typed);
    if (!isSafeEntryName(newName)) {
        return refused(macro_msg::kBadName);
    }
    const fs::path from = withoutTrailingSeparator(selected);
    if (newName == check.item.name) {
        // The name the entry is shown with, kept (the rename box opens on it): nothing changes,
        // neither a macro's extension nor the part of a folder's name after a dot.
        return done(from, newName);
    }
    // Decided before the move, while `selected` still exists.
    const bool folder = isFolder(selected);
    std::string fileName(newName);
    if (!folder) {
        fileName += kMacroExtension;
    }
    // Example: /lib/a/old.qx renamed to 'new' becomes /lib/a/new.qx, and folder /lib/a/f.v1
    // renamed to 'g' becomes /lib/a/g.
    const fs::path to = from.parent_path() / fileName;
    // Example: a folder 'a.b' shows as 'a'. Typing 'a.b' differs from its display name but gives
    // the same path, so nothing changes.
    if (to == from) {
        return done(to, newName);
    }
    // `from` is the exception, so folder 'a.b' can be renamed to 'a' even though it shows as 'a'
    // itself.
    if (entryExists(to) || shownNameTaken(from.parent_path(), newName, folder, from)) {
        return refused(folder ? macro_msg::kFolderExists : macro_msg::kMacroExists);
    }
    if (!renameNoReplace(from, to)) {
        return refused(macro_msg::kFailed);
    }
    // Only the Nothing and Stored outcomes keep the new name; TooLong and NotStored move the entry
    // back under its old name.
    switch (m_bindings.carryRename(from, to)) {
    case MacroBindings::Carried::Nothing:
    case MacroBindings::Carried::Stored:
        return done(to, newName);
    case MacroBindings::Carried::TooLong:
        // The new path would not fit some profile's slot, so the entry goes back under its old
        // name.
        renameNoReplace(to, from);
        return refused(macro_msg::kPathTooLong);
    case MacroBindings::Carried::NotStored:
        break;
    }
    // The profiles still name the old path: so does the disk again.
    renameNoReplace(to, from);
    // Writable bindings that could not store the new path answer with a failure; otherwise the
    // answer is the in-use refusal for the old path.
    return m_bindings.writable() ? refused(macro_msg::kFailed) : inUse(from);
}

fs::path MacroLibrary::importFolder(const fs::path& selected) const {
    // A macro, an outside path or no selection sends the import to the root.
    return (!selected.empty() && isFolder(selected) && inLibrary(selected)) ? selected : m_root;
}

LibraryResult MacroLibrary::importFile(const fs::path& folder, const fs::path& source, bool replace) const {
    // Only the source's file name is used, so the folder it comes from never affects the target.
    const std::string name = source.filename().native();
    if (!isSafeEntryName(name)) {
        return refused(macro_msg::kBadName);
    }
    if (!isLibraryFolder(folder)) {
        return refused(macro_msg::kSelectFolder);
    }
    const fs::path target = withoutTrailingSeparator(folder) / name;
    // `target` is the exception, so replacing a file does not clash with itself. Importing a.qx
    // into a folder holding a.txt is refused, because both show as 'a'.
    if (shownNameTaken(folder, macroDisplayName(name), false, target)) {
        return refused(macro_msg::kMacroExists);
    }
    // Only an existing non-folder leads to the question; a folder of that name goes on to the
    // copy.
    if (!replace && entryExists(target) && !isFolder(target)) {
        return {macro_msg::kReplaceImport, {target, macroDisplayName(name), {}}, {}};
    }
    // The copy lands in the library, so a link found there is replaced, never written through.
    if (!copyMacroFile(source, target, true) && !copyMacroFile(source, target, true)) {
        return refused(macro_msg::kFailed);
    }
    return done(target, macroDisplayName(name));
}

LibraryResult MacroLibrary::checkExport(const fs::path& selected) const {
    // Unlike the other checks, this one does not require the macro to lie under the root.
    if (selected.empty() || isFolder(selected)) {
        return refused(macro_msg::kSelectMacro);
    }
    return {{}, {selected, macroDisplayName(selected.filename().native()), {}}, {}};
}

LibraryResult MacroLibrary::exportFile(const fs::path& macro, const fs::path& target) const {
    LibraryResult check = checkExport(macro);
    if (!check.ok()) {
        return check;
    }
    if (!copyMacroFile(macro, target, false)) {
        return refused(macro_msg::kFailed);
    }
    // The item describes the exported copy, not the library macro.
    return {{}, {target, macroDisplayName(target.filename().native()), {}}, {}};
}

} // namespace qx
