/*
 * Builds the macro tree in memory by walking the library through directory descriptors.
 * listMacroFolder opens the start folder and hands it to Walk. Walk reads each folder, sorts its
 * entries and turns each into a folder item, read recursively through openSubFolder up to
 * kMaxFolderDepth, or into a macro item with its image. Whether all slots are used is computed
 * once per walk; whether to keep an entry is decided for each one from the slots and showAll.
 */
#include "core/macro/MacroListing.h"

#include "core/macro/MacroFolders.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Letter case aside first, then byte for byte, so that the order is total and stable.
bool listedBefore(const FolderEntry& a, const FolderEntry& b) {
    const auto caseless = [](char x, char y) { return lowerAscii(x) < lowerAscii(y); };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), caseless)) {
        return true;
    }
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), caseless)) {
        return false;
    }
    // Example: 'b', 'B' and 'a' sort as a, B, b. 'a' comes first ignoring case, and 'B' precedes
    // 'b' in the final byte comparison.
    return a.name < b.name;
}

class Walk {
public:
    Walk(const MacroSlots* profileSlots, bool showAll)
        : m_slots(profileSlots), m_showAll(showAll), m_allUsed(allSlotsUsed(profileSlots)) {}

    void list(int fd, const std::string& folder, int depth, std::vector<MacroEntry>& out) const {
        std::vector<FolderEntry> entries = readFolder(fd);
        std::sort(entries.begin(), entries.end(), listedBefore);
        const std::string prefix = folder + '/';
        out.reserve(entries.size());
        for (const FolderEntry& entry : entries) {
            std::string path = prefix + entry.name;
            // An entry whose full path would reach PATH_MAX is skipped together with everything
            // below it.
            if (path.size() >= PATH_MAX) {
                continue;
            }
            if (entry.directory) {
                addFolder(fd, entry, std::move(path), prefix, depth, out);
            } else {
                addMacro(entry, std::move(path), prefix, out);
            }
        }
    }

private:
    void addFolder(int fd, const FolderEntry& entry, std::string path, const std::string& prefix, int depth,
                   std::vector<MacroEntry>& out) const {
        // Returning before emplace_back leaves out the folder and its whole subtree.
        if (!m_showAll && !folderListable(path, m_slots)) {
            return;
        }
        MacroEntry& added = out.emplace_back();
        added.item = {std::move(path), macroDisplayName(entry.name), prefix};
        added.image = MacroImage::FolderClosed;
        // A folder at the depth limit still shows, but its contents are not read; the top-level
        // entries are depth 1.
        if (depth >= kMaxFolderDepth) {
            return;
        }
        const UniqueFd child = openSubFolder(fd, entry.name);
        if (child.valid()) {
            // `added` stays valid because the recursion only grows added.children, never `out`.
            // The child descriptor closes when this call returns.
            list(child.get(), added.item.path.native(), depth + 1, added.children);
        }
    }

    void addMacro(const FolderEntry& entry, std::string path, const std::string& prefix,
                  std::vector<MacroEntry>& out) const {
        MacroImage image = MacroImage::MacroInUse;
        // Example: with showAll false and all five slots used, a macro no slot holds is dropped.
        // While a slot is free, it shows with the free image.
        if (!macroInUse(path, m_slots)) {
            if (!m_showAll && m_allUsed) {
                return;
            }
            image = MacroImage::MacroFree;
        }
        out.push_back({{std::move(path), macroDisplayName(entry.name), prefix}, image, {}});
    }

    const MacroSlots* m_slots;
    bool m_showAll;
    bool m_allUsed;
};

} // namespace

std::string macroDisplayName(const std::string& entryName) {
    // stem() drops only the last extension; a name like '.qx' keeps its whole text.
    return fs::path(entryName).stem().native();
}

std::vector<MacroEntry> listMacroFolder(const fs::path& folder, const MacroSlots* profileSlots,
                                        bool showAll) {
    std::vector<MacroEntry> entries;
    const std::string base = withoutTrailingSeparator(folder).native();
    // An empty path gives an empty listing instead of an open() of the empty string.
    if (base.empty()) {
        return entries;
    }
    const UniqueFd fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        Walk(profileSlots, showAll).list(fd.get(), base, 1, entries);
    }
    return entries;
}

} // namespace qx
