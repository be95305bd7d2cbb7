#include "core/macro/MacroBindings.h"

#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <cstring>

namespace qx {

namespace fs = std::filesystem;

namespace {

/// `stored` names `from` itself or an entry below it: the part after `from` ("" or "/...").
bool tailBelow(std::string_view stored, const std::string& from, std::string_view& tail) {
    if (stored.size() < from.size() || stored.compare(0, from.size(), from) != 0) {
        return false;
    }
    tail = stored.substr(from.size());
    return tail.empty() || tail.front() == '/';
}

void storePath(MacroSlot& slot, const std::string& path) {
    slot.path.fill('\0');
    std::memcpy(slot.path.data(), path.data(), path.size());
}

} // namespace

MacroBindings::MacroBindings(const MacroSlots* currentSlots) : m_current(currentSlots) {
    if (currentSlots != nullptr) {
        m_profiles.push_back({0, currentSlots});
    }
}

MacroBindings::MacroBindings(ProfileStore& store) : m_current(&store.current().macroSlots), m_store(&store) {
    for (int profile = ProfileStore::kFirstProfile; profile <= ProfileStore::kLastProfile; ++profile) {
        m_profiles.push_back({profile, &store.record(profile).macroSlots});
    }
}

std::vector<int> MacroBindings::profilesUsing(const fs::path& path) const {
    std::vector<int> using_;
    for (const Profile& profile : m_profiles) {
        if (pathInUse(path, profile.macroSlots)) {
            using_.push_back(profile.number);
        }
    }
    return using_;
}

LockResult MacroBindings::lockForChange(FileLock& lock) const {
    if (m_store == nullptr) {
        return LockResult::Held;
    }
    const LockResult result = m_store->lock(lock);
    if (result == LockResult::Held) {
        m_store->reload();
    }
    return result;
}

MacroBindings::Carried MacroBindings::carryRename(const fs::path& from, const fs::path& to) {
    struct Change {
        MacroSlot* slot;
        std::string newPath;
    };
    if (m_store == nullptr) {
        // Read-only slots: only an entry nothing binds can be renamed.
        return inUse(from) ? Carried::NotStored : Carried::Nothing;
    }
    std::vector<Change> changes;
    for (int profile = ProfileStore::kFirstProfile; profile <= ProfileStore::kLastProfile; ++profile) {
        for (MacroSlot& slot : m_store->record(profile).macroSlots) {
            std::string_view tail;
            if (slot.used() && tailBelow(slot.pathView(), from.native(), tail)) {
                changes.push_back({&slot, to.native() + std::string(tail)});
            }
        }
    }
    if (changes.empty()) {
        return Carried::Nothing;
    }
    const bool fits = std::all_of(changes.begin(), changes.end(), [](const Change& change) {
        return change.newPath.size() < static_cast<std::size_t>(kMacroPathSize);
    });
    if (!fits) {
        return Carried::TooLong;
    }
    std::vector<std::string> oldPaths;
    for (Change& change : changes) {
        oldPaths.emplace_back(change.slot->pathView());
        storePath(*change.slot, change.newPath);
    }
    if (m_store->writeStore()) {
        return Carried::Stored;
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        storePath(*changes[i].slot, oldPaths[i]);
    }
    return Carried::NotStored;
}

std::string profileList(const std::vector<int>& profiles) {
    std::string text;
    for (int profile : profiles) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(profile);
    }
    return text;
}

} // namespace qx
