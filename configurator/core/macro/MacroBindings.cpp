/*
 * Finds which profiles' macro slots name a library path, and rewrites those slots when an entry is
 * renamed. Built on a ProfileStore, it lists profiles 1..3 and can write back; built on bare
 * slots, it lists only those as profile 0 and stays read only. A rename takes a snapshot of every
 * profile's slots, asks the store to rewrite them, writes the store once and puts the snapshot
 * back if that write fails.
 */
#include "core/macro/MacroBindings.h"

#include "core/profile/ProfileStore.h"

#include <array>

namespace qx {

namespace fs = std::filesystem;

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
        // Reloading while the lock is held makes the slots match the store on disk before the
        // library changes.
        m_store->reload();
    }
    return result;
}

MacroBindings::Carried MacroBindings::carryRename(const fs::path& from, const fs::path& to) {
    if (m_store == nullptr) {
        // Read-only slots: only an entry nothing binds can be renamed.
        return inUse(from) ? Carried::NotStored : Carried::Nothing;
    }
    // Indexed by profile number, so the array has kLastProfile + 1 elements and any index below
    // kFirstProfile stays unused.
    std::array<MacroSlots, ProfileStore::kLastProfile + 1> before{};
    for (int profile = ProfileStore::kFirstProfile; profile <= ProfileStore::kLastProfile; ++profile) {
        before[static_cast<std::size_t>(profile)] = m_store->record(profile).macroSlots;
    }
    int rebound = 0;
    // Any refusal from the store is reported as TooLong.
    if (m_store->renameMacroPaths(from.native(), to.native(), rebound) != EditRefusal::None) {
        return Carried::TooLong;
    }
    if (rebound == 0) {
        return Carried::Nothing;
    }
    if (m_store->writeStore()) {
        return Carried::Stored;
    }
    // The write failed: the snapshot goes back so that memory matches the store file, which is
    // unchanged.
    for (int profile = ProfileStore::kFirstProfile; profile <= ProfileStore::kLastProfile; ++profile) {
        m_store->record(profile).macroSlots = before[static_cast<std::size_t>(profile)];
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
