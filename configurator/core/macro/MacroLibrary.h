#pragma once

// The library operations behind the macro editor's buttons and tree menu: new folder, new macro,
// delete folder, delete macro, rename, import and export. Each checks what it is given in a fixed
// order and either refuses with the language key of the message to show, or acts on the disk and
// hands back the item the tree gains or changes. Nothing here throws, and nothing is created,
// renamed or deleted outside the library's root folder.

#include "core/macro/MacroBindings.h"
#include "core/macro/MacroListing.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

namespace macro_msg {
inline constexpr const char* kSelectMacro = "qx_macro_msg1";
inline constexpr const char* kSelectFolder = "qx_macro_msg2";
inline constexpr const char* kMacroExists = "qx_macro_msg8";
inline constexpr const char* kInUse = "qx_macro_msg18";
/// In use, naming the profiles that bind it ("%1" is the list of their numbers).
inline constexpr const char* kInUseBy = "qx_macro_inuse_by";
/// Import: a macro of that file name is there; the user is asked before it is replaced.
inline constexpr const char* kReplaceImport = "qx_macro_replace";
/// A binding would no longer fit a profile's slot after a rename.
inline constexpr const char* kPathTooLong = "qx_macro_pathlong";
inline constexpr const char* kFolderExists = "qx_adv_str34";
/// A typed name that would leave its folder: ".", "..", or one holding "/" or a NUL byte.
inline constexpr const char* kBadName = "qx_macro_badname";
/// The file system refused (no permission, name too long, no space, not a plain file).
inline constexpr const char* kFailed = "qx_macro_failed";
} // namespace macro_msg

/// Prompts of the input box for the operations that ask for a name.
inline constexpr const char* kFolderNamePrompt = "qx_macro_msg6";
inline constexpr const char* kMacroNamePrompt = "qx_macro_msg11";
/// Macros made in the editor (and renamed ones) are named by the typed text plus this.
inline constexpr const char* kMacroExtension = ".qx";
/// What export proposes.
inline constexpr const char* kExportDefaultName = "out.xq";
inline constexpr const char* kExportDefaultSuffix = "xq";

struct LibraryResult {
    /// Empty when the operation was done; otherwise the language key of the message to show.
    std::string messageKey;
    /// The new, renamed or imported entry. For the checks before a prompt: `path` is the folder the
    /// operation works in, or the selected entry.
    MacroTreeItem item;
    /// For an entry in use: the profiles that bind it (1..3; 0 for the current profile alone).
    std::vector<int> profiles;

    bool ok() const { return messageKey.empty(); }
};

class MacroLibrary {
public:
    /// `profileSlots`, when given, are the current profile's macro slots; they must outlive the
    /// object. An entry they bind can be neither deleted nor renamed.
    MacroLibrary(std::filesystem::path root, const MacroSlots* profileSlots);
    /// The profiles' bindings protect what they bind from deletion and follow renames.
    MacroLibrary(std::filesystem::path root, MacroBindings bindings);

    const MacroBindings& bindings() const { return m_bindings; }

    const std::filesystem::path& root() const { return m_root; }

    /// New folder / new macro, before asking for a name: the selected folder, or the root when
    /// nothing (an empty path) is selected. A selected macro is refused.
    LibraryResult parentForNew(const std::filesystem::path& selected) const;
    /// Names are taken without the blanks around them. A name the tree would show twice in the
    /// folder (an entry whose name without its extension is the same) is refused like an existing
    /// one.
    LibraryResult newFolder(const std::filesystem::path& parent, std::string_view name) const;
    /// Creates `name` + ".qx" empty; an entry of that name, of whatever kind, is never touched.
    LibraryResult newMacro(const std::filesystem::path& parent, std::string_view name) const;

    LibraryResult deleteFolder(const std::filesystem::path& selected) const;
    LibraryResult deleteMacro(const std::filesystem::path& selected) const;

    /// Rename, before asking for the new name.
    LibraryResult checkRename(const std::filesystem::path& selected) const;
    /// A macro always gets ".qx" after the new name; a folder the name alone. The name the entry is
    /// shown with leaves it as it is. An existing entry of the new name is never replaced; the name
    /// rules of newMacro hold. The profiles that bind the
    /// entry (or macros in the folder) are rewritten to the new path; when that cannot be stored
    /// the rename is undone.
    LibraryResult rename(const std::filesystem::path& selected, std::string_view newName);

    /// The folder an import goes to: the selected folder, otherwise the root.
    std::filesystem::path importFolder(const std::filesystem::path& selected) const;
    /// Copies a plain file into the folder under its own name; a failed copy is tried once more.
    /// A file of that name is replaced only with `replace`; without it the answer is kReplaceImport
    /// (ask the user, then import again). Another entry the tree would show under the same name is
    /// refused as for newMacro.
    LibraryResult importFile(const std::filesystem::path& folder, const std::filesystem::path& source,
                             bool replace = false) const;

    /// Export, before asking for the target: a macro must be selected.
    LibraryResult checkExport(const std::filesystem::path& selected) const;
    LibraryResult exportFile(const std::filesystem::path& macro, const std::filesystem::path& target) const;

private:
    /// The root itself, or a folder below it.
    bool isLibraryFolder(const std::filesystem::path& folder) const;
    /// An entry strictly below the root.
    bool inLibrary(const std::filesystem::path& path) const;

    /// The refusal of an entry some profile binds, or nothing (an ok result) when none does.
    LibraryResult inUse(const std::filesystem::path& path) const;

    std::filesystem::path m_root;
    MacroBindings m_bindings;
};

/// A typed name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL byte.
bool isSafeEntryName(std::string_view name);

/// A typed name without the blanks around it (spaces, tabs, the ideographic space).
std::string trimmedEntryName(std::string_view name);

/// The most characters a name may be typed with. Blanks around it do not count, as the name is
/// taken without them.
inline constexpr std::size_t kMaxEntryNameLength = 11;
/// The characters (UTF-8 code points) of a typed name without the blanks around it: what
/// kMaxEntryNameLength limits.
std::size_t entryNameLength(std::string_view typed);

} // namespace qx
