#pragma once

// A profile carried to another machine as a text file (ProfileText.h) and back: its bound macros
// travel inside the file and are written into the macro library on the way in.

#include "core/profilefile/ProfileText.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qx {

/// The document of a stored profile, each bound slot's macro read from the library under its
/// name there. False with `why` when a bound slot names no macro file inside the library (it
/// could not be carried), or two slots name the same file.
bool profileDocumentOf(const ProfileConfig& record, const std::filesystem::path& library,
                       ProfileDocument& document, std::string& why);

/// Reads a profile text file: only a regular file of at most kProfileTextLimit bytes.
bool readProfileFile(const std::filesystem::path& file, ProfileDocument& document, ProfileTextError& error);

/// What an import writes: the macro files, then the record whose slots name them.
struct ProfileImport {
    ProfileConfig record{};
    std::vector<std::pair<std::filesystem::path, Macro>> macroFiles; ///< only those that differ
};

/// Places the document's macros and fills the record's slots with their paths: a macro the library
/// already holds at `library`/NAME (the same bytes, reached through no link) is used from there, as
/// when a profile exported here comes back; any other goes under `library`/`folder`/NAME. Refused (with the
/// line of the macro's section) when a path would leave the library (also through a symbolic link), is too
/// long for a slot, or names something other than a regular file, or a different macro file is already there
/// and `force` is not set. Nothing is written here.
bool planProfileImport(const ProfileDocument& document, const std::filesystem::path& library,
                       const std::string& folder, bool force, ProfileImport& plan, ProfileTextError& error);

/// Writes the planned macro files (creating their folders). False with `why` at the first that
/// could not be written.
bool writeImportedMacros(const ProfileImport& plan, std::string& why);

/// The folder an import puts its macros in: the file's name without its extension, or nothing
/// when that is no usable folder name.
std::string importFolderFor(const std::filesystem::path& file);

} // namespace qx
