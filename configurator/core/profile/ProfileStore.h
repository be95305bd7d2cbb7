#pragma once

// The profile store: ten ProfileConfig records, kept in memory and in QXKeyboard_Config.dll
// (exactly 26640 bytes, no header). Profiles 1..3 of the interface are records 1..3; the other
// records are carried through unchanged. The operations here change the current record and nothing
// else; ProfileEditor puts them together into the user's edits.

#include "FileLock.h"
#include "core/profile/EditRefusal.h"
#include "core/profile/KeyFunctionResult.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace qx {

/// What readStore found. The content is taken as it is in every case.
enum class StoreReadResult {
    Complete,  ///< exactly 26640 bytes
    Missing,   ///< no file, or it cannot be opened: the store is all zero
    NotAFile,  ///< a folder, FIFO, device or socket in the file's place: not read, the store is all zero
    Short,     ///< fewer bytes: they were read, the rest is zero
    Oversized, ///< more bytes: the first 26640 were read, the rest is ignored (and dropped by the next write)
};

/// What ProfileStore::change did.
struct StoreChange {
    enum Result {
        Written,     ///< the change was made on the file's content and stored
        NotTaken,    ///< the change was refused; nothing was written
        WriteFailed, ///< the file could not be replaced (or this is a scratch copy)
        Busy,        ///< another program kept the store locked for the whole wait; nothing changed
    };
    Result result = NotTaken;
    /// The file held what another program wrote since this store last read or wrote it; the store
    /// now holds that too.
    bool merged = false;
};

/// The record of profile 1..3 as `storeFile` holds it now (a read alone needs no lock: the file is
/// only ever replaced whole). False when the file cannot be read, or with `exact` when it is not
/// 26640 bytes long.
bool readStoredProfile(const std::filesystem::path& storeFile, int profile, ProfileConfig& record,
                       bool exact);

class ProfileStore {
public:
    static constexpr int kRecordCount = 10;
    static constexpr std::size_t kFileSize = kRecordCount * sizeof(ProfileConfig);
    static constexpr int kFirstProfile = 1;
    static constexpr int kLastProfile = 3;
    static constexpr const char* kFileName = "QXKeyboard_Config.dll";

    /// A zeroed store kept in `file`; profile 1 is current. Nothing is read yet. A store with an
    /// empty path is a scratch copy: edits are worked out on it and nothing is ever written.
    explicit ProfileStore(std::filesystem::path file);

    /// `folder`/QXKeyboard_Config.dll; the program passes qx::dataFolder().
    static std::filesystem::path fileIn(const std::filesystem::path& folder);

    const std::filesystem::path& file() const { return m_file; }

    /// Zeroes the store, then reads up to 26640 bytes of the file into it.
    StoreReadResult readStore();
    /// Zeroes the store, then takes up to 26640 bytes of `data` (a store file's content in memory).
    StoreReadResult loadBytes(const void* data, std::size_t size);
    /// Replaces the file with the 26640 bytes of the store (atomically). False when that failed; the
    /// old file is then untouched and the store in memory keeps its changes. False at once for a
    /// scratch copy. The caller holds the store's lock (change() does).
    bool writeStore() const;

    /// Takes the lock of the store's folder for a change: by default waiting up to
    /// kDefaultDataWait on the calling thread; a window sets a locker that keeps its event loop
    /// going meanwhile.
    using Locker = std::function<LockResult(const std::filesystem::path& folder, FileLock& lock)>;
    void setLocker(Locker locker) { m_locker = std::move(locker); }
    LockResult lock(FileLock& lock) const;

    /// One read-modify-write of the file: under the store's lock, the store takes the file's
    /// content as it is now (another program's changes included), `change` works on it (false:
    /// refused), and what it made is written before the lock is released. A scratch copy runs
    /// `change` on what it holds and writes nothing (WriteFailed when the change was taken).
    StoreChange change(const std::function<bool()>& change);

    /// Reads the file again (readStore) when it differs from what the store holds; true when it
    /// did. A file that cannot be read (gone, or something else in its place) leaves the store as
    /// it is and gives false.
    bool reload();

    int currentProfile() const { return m_current; }
    ProfileConfig& current() { return m_records[static_cast<std::size_t>(m_current)]; }
    const ProfileConfig& current() const { return m_records[static_cast<std::size_t>(m_current)]; }
    /// Record 0..9 (not checked beyond an assertion).
    ProfileConfig& record(int index);
    const ProfileConfig& record(int index) const;

    /// Makes profile 1..3 current. The record stays as stored: what its lighting stands for is
    /// lightInEffect of it. False, and nothing changes, for a profile number outside 1..3.
    bool selectProfile(int profile);

    /// Copies mode, speed, brightness and colour number of a light-mode row into the current record
    /// and, for a mode that takes a colour, that colour number's colour as its light colour; gives
    /// the row back; nullptr and no change for a row outside 0..18. Only the user's choice of a row
    /// calls this: a stored profile keeps its own speed, brightness and colour.
    const LightModeRow* applyLightMode(int row);

    /// Keys, macro slots, light settings and game colours zeroed, then speed 2 and brightness 2;
    /// the reserved bytes stay.
    void resetProfile();

    /// Sets the key's assignment to 0 and frees its macro slot when no other key still plays it.
    void releaseKey(int key);

    /// The code (129 + slot number) of the slot bound to `path`, binding the lowest free slot when
    /// none is; 128 (kMacroNotBound) and no change when all slots are taken or the path needs 260
    /// bytes or more.
    std::uint8_t bindMacro(std::string_view path);

    /// A macro file or folder of the library was renamed from `from` to `to`: every used slot of
    /// profiles 1..3 whose path is `from` or lies below it gets the same place below `to`, without
    /// writing. Refused, and nothing changed, when a new path would not fit a slot
    /// (MacroPathTooLong). `rebound` is the number of slots that now name `to`.
    EditRefusal renameMacroPaths(std::string_view from, std::string_view to, int& rebound);

    /// Stores the result of the key-function dialog as the key's assignment, without writing. A
    /// result that names no function (nothing captured) leaves the key as it is. When afterwards no
    /// key of the keyboard has a function any more, every key and all five macro slots are cleared,
    /// so no slot outlives the last key that played it. Refused, and nothing changed: a key number
    /// outside the profile (OutOfRange), a macro path that no slot can hold (MacroPathTooLong), a
    /// sixth macro while the five slots hold others (MacroSlotsFull).
    EditRefusal applyKeyFunction(int key, const KeyFunctionResult& result);

    /// Game preset row 0..3: gamePreset = row, every game colour 0, then the preset's colours.
    /// False and no change for another row.
    bool applyGamePreset(int row);

    /// Turns game mode on or off. Turned on in a record without any game colour, the preset the
    /// list shows (shownGamePreset) is applied, so the keyboard never goes dark; true when it was.
    bool setGameMode(bool on);

    /// The game preset row the list shows for the current record: gamePreset, or 0 when it is
    /// outside the list.
    int shownGamePreset() const;

private:
    static StoreReadResult resultOfSize(std::size_t bytesRead, bool moreInFile);

    std::filesystem::path m_file;
    std::array<ProfileConfig, kRecordCount> m_records{};
    int m_current = kFirstProfile;
    Locker m_locker;
};

static_assert(ProfileStore::kFileSize == 26640);

} // namespace qx
