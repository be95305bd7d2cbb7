/*
 * Turns a stored profile into a document that carries its macros by their names inside the
 * library, and turns such a document back into a record whose slots name files in the library.
 * Export is profileDocumentOf. Import is readProfileFile, then planProfileImport, which only
 * decides each macro's target path, then writeImportedMacros, which writes the files that plan
 * listed. Both directions resolve the library with weakly_canonical, so macro names and
 * containment checks are measured against the same root.
 */
#include "core/profilefile/ProfileTransfer.h"

#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

namespace qx {

namespace {

// Walks both paths component by component. True only when all of `folder` is a prefix of `path`
// and `path` has at least one more component: folder /lib with path /lib/a gives true, with path
// /lib gives false.
bool insideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && at != path.end();
}

// A file that cannot be read counts as different. Otherwise two macros match when their serialised
// bytes are equal.
bool sameMacroFile(const std::filesystem::path& file, const Macro& macro) {
    Macro existing;
    return readMacroFile(file, existing) && macroFileBytes(existing) == macroFileBytes(macro);
}

/// The library's file at the macro's own name (`root` is the library with its links resolved),
/// when it is a regular file there, reached through no link, that holds this very macro. A profile
/// exported from this library then comes back to the files it was exported from, however often.
std::optional<std::filesystem::path> sameMacroAtItsName(const ProfileMacro& macro,
                                                        const std::filesystem::path& library,
                                                        const std::filesystem::path& root) {
    const std::filesystem::path place = library / macro.name;
    std::string why;
    const auto file = macroFileInLibrary(place, library, why);
    // Rejects a file whose path relative to the resolved root is not exactly the macro's name, as
    // well as one holding different content.
    if (!file || file->lexically_relative(root).generic_string() != macro.name ||
        !sameMacroFile(*file, macro.macro)) {
        return std::nullopt;
    }
    return place;
}

} // namespace

bool profileDocumentOf(const ProfileConfig& record, const std::filesystem::path& library,
                       ProfileDocument& document, std::string& why) {
    document = ProfileDocument();
    document.record = record;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(library, ec);
    for (int slot = 0; slot < kMacroSlotCount; ++slot) {
        MacroSlot& stored = document.record.macroSlots[static_cast<std::size_t>(slot)];
        if (!stored.used()) {
            continue;
        }
        const std::string path(stored.pathView());
        std::string problem;
        const auto file = macroFileInLibrary(path, library, problem);
        ProfileMacro macro;
        macro.slot = slot;
        if (!file || !readMacroFile(*file, macro.macro)) {
            why = "macro slot " + std::to_string(slot + 1) + ": " + path +
                  " is not read: " + (problem.empty() ? "it cannot be opened" : problem);
            return false;
        }
        // The name is the path relative to root, with '/' between parts: root /lib and file
        // /lib/fx/a give "fx/a".
        macro.name = file->lexically_relative(root).generic_string();
        // Two slots bound to one file would produce two sections with the same name, so this is
        // refused.
        for (const ProfileMacro& other : document.macros) {
            if (other.name == macro.name) {
                why = "macro slots " + std::to_string(other.slot + 1) + " and " + std::to_string(slot + 1) +
                      " both name " + macro.name;
                return false;
            }
        }
        document.macros.push_back(std::move(macro));
        // Clears the slot, which keeps the document's rule that record slots stay empty while the
        // macro travels in `macros`.
        stored = {};
    }
    return true;
}

bool readProfileFile(const std::filesystem::path& file, ProfileDocument& document, ProfileTextError& error) {
    std::string content;
    const RegularFileRead read = readRegularFileText(file, content, kProfileTextLimit);
    // With the 1 << 20 limit, the EFBIG message reads 1024 KiB.
    if (!read.opened || read.error != 0) {
        error = {0, "",
                 read.error == EFBIG ? "the file is larger than " + std::to_string(kProfileTextLimit >> 10) +
                                           " KiB: it is not a profile file"
                                     : read.problem(file)};
        // Falls back to this text when the read result gives no text of its own.
        if (error.why.empty()) {
            error.why = "it cannot be read";
        }
        return false;
    }
    return readProfileText(content, document, error);
}

bool planProfileImport(const ProfileDocument& document, const std::filesystem::path& library,
                       const std::string& folder, bool force, ProfileImport& plan, ProfileTextError& error) {
    plan = ProfileImport();
    plan.record = document.record;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(library, ec);
    for (const ProfileMacro& macro : document.macros) {
        const auto refuse = [&](const std::string& why) {
            error = {macro.line, "[macro " + macro.name + "]", why};
            return false;
        };
        if (const std::string why = macroNameProblem(macro.name); !why.empty()) {
            return refuse(why);
        }
        const auto reused = sameMacroAtItsName(macro, library, root);
        // A macro found unchanged at library/NAME is used from there. Any other goes under
        // library/folder/NAME.
        const std::filesystem::path target = reused ? *reused : library / folder / macro.name;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        // Resolving follows links in the parts of the path that exist, so a folder link leading
        // out of the library fails the containment test.
        if (ec || !insideFolder(resolved, root)) {
            return refuse(target.string() + " is not inside the macro library " + library.string());
        }
        // The slot keeps the path as it was built, not the resolved one.
        const std::string stored = target.string();
        if (!macroPathFits(stored)) {
            return refuse(stored + " is too long for a macro slot (at most 259 bytes)");
        }
        const FileKind kind = fileKindAt(target);
        if (kind != FileKind::Regular && kind != FileKind::Missing) {
            return refuse(stored + " is " + describeFileKind(kind) + ", not a macro file");
        }
        // A reused file is the same by construction. Any other regular file is compared by its
        // bytes.
        const bool same = reused || (kind == FileKind::Regular && sameMacroFile(target, macro.macro));
        if (kind == FileKind::Regular && !same && !force) {
            return refuse(stored + " already holds another macro (--force replaces it)");
        }
        // A file already holding this macro is not rewritten.
        if (!same) {
            plan.macroFiles.emplace_back(target, macro.macro);
        }
        MacroSlot& slot = plan.record.macroSlots[static_cast<std::size_t>(macro.slot)];
        slot = {};
        slot.code = kFirstMacroCode + macro.slot;
        // This copy relies on macroPathFits having accepted the length above.
        std::copy(stored.begin(), stored.end(), slot.path.begin());
    }
    return true;
}

bool writeImportedMacros(const ProfileImport& plan, std::string& why) {
    for (const auto& [file, macro] : plan.macroFiles) {
        std::error_code ec;
        // create_directories does not treat folders that already exist as an error.
        std::filesystem::create_directories(file.parent_path(), ec);
        // Stops at the first failure. Files written before it stay on disk.
        if (ec || !writeMacroFile(macro, file)) {
            why = "cannot write the macro file " + file.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
    }
    return true;
}

std::string importFolderFor(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    // An empty result puts macros straight at library/NAME, because an empty folder adds no
    // component.
    return stem.empty() || stem == "." || stem == ".." ? std::string() : stem;
}

} // namespace qx
