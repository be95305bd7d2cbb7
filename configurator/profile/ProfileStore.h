#pragma once

// The profile store: ten ProfileConfig records, kept in memory and in QXKeyboard_Config.dll
// (exactly 26640 bytes, no header). Profiles 1..3 of the interface are records 1..3; the other
// records are carried through unchanged. The operations here change the current record and nothing
// else; ProfileEditor puts them together into the user's edits.

#include "profile/KeyFunctionResult.h"
#include "profile/LightModeList.h"
#include "profile/ProfileConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

class ProfileStore {
public:
    static constexpr int kRecordCount = 10;
    static constexpr std::size_t kFileSize = kRecordCount * sizeof(ProfileConfig);
    static constexpr int kFirstProfile = 1;
    static constexpr int kLastProfile = 3;
    static constexpr const char* kFileName = "QXKeyboard_Config.dll";

    /// A zeroed store kept in `file`; profile 1 is current. Nothing is read yet.
    explicit ProfileStore(std::filesystem::path file);

    /// `folder`/QXKeyboard_Config.dll; the program passes qx::dataFolder().
    static std::filesystem::path fileIn(const std::filesystem::path& folder);

    const std::filesystem::path& file() const { return m_file; }

    /// Zeroes the store, then reads up to 26640 bytes of the file into it.
    StoreReadResult readStore();
    /// Zeroes the store, then takes up to 26640 bytes of `data` (a store file's content in memory).
    StoreReadResult loadBytes(const void* data, std::size_t size);
    /// Replaces the file with the 26640 bytes of the store (atomically). False when that failed; the
    /// old file is then untouched and the store in memory keeps its changes.
    bool writeStore() const;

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

    /// Stores the result of the key-function dialog as the key's assignment and writes the store.
    /// Returns the result of the write; false and nothing written for a key outside the profile.
    bool assignKey(int key, const KeyFunctionResult& result);
    /// assignKey without the write: false only for a key number outside the profile. A result that
    /// names no function (nothing captured) leaves the key as it is. When afterwards no key of the
    /// keyboard has a function any more, every key and all five macro slots are cleared, so no
    /// slot outlives the last key that played it.
    bool applyKeyFunction(int key, const KeyFunctionResult& result);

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
};

static_assert(ProfileStore::kFileSize == 26640);

} // namespace qx
