#pragma once

// Which profiles bind a library entry, and carrying their bindings along when an entry gets a new
// name. A profile binds a macro by its path in one of its five slots; a macro (or a folder holding
// one) that any profile binds is in use: it cannot be deleted, and renaming it rewrites the slots
// of every profile that binds it, in one write of the profile store.

#include "FileLock.h"
#include "core/macro/MacroInUse.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx {

class ProfileStore;

class MacroBindings {
public:
    /// The slots of one profile; `number` is the profile as the user knows it (1..3), 0 when the
    /// slots stand for the current profile alone.
    struct Profile {
        int number = 0;
        const MacroSlots* macroSlots = nullptr;
    };

    /// What renaming did to the bindings.
    enum class Carried {
        Nothing,  ///< no slot named the entry
        Stored,   ///< the slots were rewritten and stored
        TooLong,  ///< a rewritten path would not fit a slot: nothing changed
        NotStored ///< the store could not be written (or cannot be): the slots are as they were
    };

    /// No profile: nothing is in use.
    MacroBindings() = default;
    /// Only these slots (may be null), read only: an entry they bind can be neither deleted nor
    /// renamed.
    explicit MacroBindings(const MacroSlots* currentSlots);
    /// Profiles 1..3 of the store; `current` marks the macros of the current profile in the tree.
    explicit MacroBindings(ProfileStore& store);

    /// The slots of the current profile (null when there is none).
    const MacroSlots* currentSlots() const { return m_current; }
    /// True when a rename can carry the bindings along.
    bool writable() const { return m_store != nullptr; }

    /// Numbers of the profiles whose used slots contain `path` (a plain substring test, as for the
    /// in-use marks). The read-only form answers {0} when its slots do.
    std::vector<int> profilesUsing(const std::filesystem::path& path) const;
    bool inUse(const std::filesystem::path& path) const { return !profilesUsing(path).empty(); }

    /// For a change of the library: takes the profiles' lock (a change of the library and of the
    /// slots that name it is one change) and reads the store again, so that the slots are the ones
    /// on disk. Held at once, with nothing locked, for read-only slots.
    LockResult lockForChange(FileLock& lock) const;

    /// Every used slot whose path is `from` or lies below it gets the same place below `to`, then
    /// the store is written once. On any failure the slots keep their old paths. The caller holds
    /// the lock from lockForChange().
    Carried carryRename(const std::filesystem::path& from, const std::filesystem::path& to);

private:
    std::vector<Profile> m_profiles;
    const MacroSlots* m_current = nullptr;
    ProfileStore* m_store = nullptr; ///< where renames are carried to; null: read only
};

/// "1, 3": the profile numbers of a refusal, for its message.
std::string profileList(const std::vector<int>& profiles);

} // namespace qx
