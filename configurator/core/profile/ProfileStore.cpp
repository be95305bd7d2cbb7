/*
 * Keeps ten ProfileConfig records in memory, moves them to and from the store file, and edits the
 * current record. readStore and loadBytes fill the whole array and report the size they found, and
 * writeStore replaces the file whole. change joins these into one step: it takes the folder lock,
 * calls reload so the edit starts from the file's present content, runs the caller's edit and
 * writes while the lock is held. The edits act on current(), the record selectProfile chose; only
 * renameMacroPaths walks records 1..3. A store with an empty path is a scratch copy that runs
 * edits and never writes.
 */
#include "core/profile/ProfileStore.h"

#include "core/files/FileBytes.h"
#include "core/keyboard/KeyTable.h"
#include "core/keyboard/ScanCodeMap.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/KeyFunctionCodec.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx {

namespace {

// Speed and brightness that resetProfile puts back after zeroing the lighting.
constexpr std::int32_t kDefaultSpeed = 2;
constexpr std::int32_t kDefaultBrightness = 2;

/// The assignment of a key combination or multimedia choice; nothing when no key was captured.
std::optional<KeyAssignment> capturedAssignment(const KeyFunctionResult& result) {
    // Zero or fewer captured keys means nothing was captured, and applyKeyFunction then leaves the
    // key as it is.
    if (result.keyCount <= 0) {
        return std::nullopt;
    }
    const auto& data = result.keyData;
    if (result.mode == KeyFunctionMode::Multimedia) {
        // The multimedia code is the low byte of the first key word. A code multimediaRowOf does
        // not know gives a negative row and so no assignment.
        const int row = multimediaRowOf(static_cast<std::uint8_t>(data[0] & 0xFF));
        return row < 0 ? std::nullopt : std::optional(encodeKeyFunction(KeyFunction::multimedia(row)));
    }
    switch (result.keyCount) {
    case 1:
        // One key alone: the second byte stays 0 whatever an earlier capture left in keyData[1].
        return encodeKeyFunction(KeyFunction::key(usageFromKeyWord(data[0])));
    case 2:
        return encodeKeyFunction(
            KeyFunction::combination(usageFromKeyWord(data[0]), usageFromKeyWord(data[1])));
    // With three keys, the first two are taken by their virtual keys as a modifier pair and the
    // third by its usage.
    case 3:
        return encodeKeyFunction(KeyFunction::pairWithKey(
            modifierPairCode(result.virtualKeys[0], result.virtualKeys[1]), usageFromKeyWord(data[2])));
    // Four or more captured keys have no stored form and leave the key unchanged.
    default:
        return std::nullopt;
    }
}

/// `stored` names `from` itself or an entry below it: the part after `from` ("" or "/...").
bool tailBelow(std::string_view stored, std::string_view from, std::string_view& tail) {
    if (!stored.starts_with(from)) {
        return false;
    }
    tail = stored.substr(from.size());
    return tail.empty() || tail.front() == '/';
}

} // namespace

bool readStoredProfile(const std::filesystem::path& storeFile, int profile, ProfileConfig& record,
                       bool exact) {
    // The profile number is checked before the file is touched, so record(profile) below is always
    // one of 1..3.
    if (profile < ProfileStore::kFirstProfile || profile > ProfileStore::kLastProfile) {
        return false;
    }
    ProfileStore store(storeFile);
    const StoreReadResult read = store.readStore();
    // Missing and NotAFile are never taken. Without `exact`, a short file (zero past its end) or
    // the first 26640 bytes of a longer one are taken too.
    const bool taken = read == StoreReadResult::Complete ||
                       (!exact && (read == StoreReadResult::Short || read == StoreReadResult::Oversized));
    if (!taken) {
        return false;
    }
    record = store.record(profile);
    return true;
}

ProfileStore::ProfileStore(std::filesystem::path file) : m_file(std::move(file)) {}

LockResult ProfileStore::lock(FileLock& lock) const {
    // The lock is on the folder that holds the file. A locker set by setLocker does the waiting;
    // otherwise lockDataFolder waits up to kDefaultDataWait.
    const std::filesystem::path folder = m_file.parent_path();
    if (m_locker) {
        return m_locker(folder, lock);
    }
    return lockDataFolder(folder, {kDefaultDataWait, {}}, lock);
}

StoreChange ProfileStore::change(const std::function<bool()>& change) {
    StoreChange outcome;
    // For a scratch copy the edit runs in memory only. A taken edit reports WriteFailed because
    // nothing can be stored, and merged stays false.
    if (m_file.empty()) {
        outcome.result = change() ? StoreChange::WriteFailed : StoreChange::NotTaken;
        return outcome;
    }
    FileLock held;
    // Busy returns before reload, so neither memory nor file has changed.
    if (lock(held) != LockResult::Held) {
        outcome.result = StoreChange::Busy;
        return outcome;
    }
    // Reloading under the lock makes the edit start from what another program may have written;
    // writing without it would drop those changes.
    outcome.merged = reload();
    if (!change()) {
        // On refusal the result stays NotTaken, but memory already holds the reloaded content, and
        // merged reports that.
        return outcome;
    }
    // The write happens while `held` is still in scope.
    outcome.result = writeStore() ? StoreChange::Written : StoreChange::WriteFailed;
    return outcome;
}

bool ProfileStore::reload() {
    // The file is read into a separate zeroed array, so a file that cannot be opened leaves
    // m_records untouched. A short file is compared with zeros past its end.
    std::array<ProfileConfig, kRecordCount> onDisk{};
    const FileReadOutcome read = readFileBytes(m_file, onDisk.data(), kFileSize);
    if (!read.opened) {
        // Gone: the next write makes it again from what the store holds. Something else in its
        // place is never replaced, so what the store holds is all there is.
        return false;
    }
    // All 26640 bytes are compared; identical content is no merge.
    if (std::memcmp(onDisk.data(), m_records.data(), kFileSize) == 0) {
        return false;
    }
    m_records = onDisk;
    return true;
}

std::filesystem::path ProfileStore::fileIn(const std::filesystem::path& folder) {
    return folder / kFileName;
}

ProfileConfig& ProfileStore::record(int index) {
    assert(index >= 0 && index < kRecordCount);
    return m_records[static_cast<std::size_t>(index)];
}

const ProfileConfig& ProfileStore::record(int index) const {
    assert(index >= 0 && index < kRecordCount);
    return m_records[static_cast<std::size_t>(index)];
}

StoreReadResult ProfileStore::readStore() {
    // Zeroed first, so a short or missing file leaves zeros wherever no byte was read.
    m_records = {};
    const FileReadOutcome outcome = readFileBytes(m_file, m_records.data(), kFileSize);
    if (!outcome.opened) {
        // A regular file that could not be opened counts as Missing, like an absent one; any other
        // kind of entry in the path's place is NotAFile.
        return outcome.kind == FileKind::Regular || outcome.kind == FileKind::Missing
                   ? StoreReadResult::Missing
                   : StoreReadResult::NotAFile;
    }
    return resultOfSize(outcome.bytesRead, outcome.moreInFile);
}

StoreReadResult ProfileStore::loadBytes(const void* data, std::size_t size) {
    m_records = {};
    // At most kFileSize bytes are copied. Size 30000 copies 26640 and gives Oversized; size 100
    // copies 100 and gives Short.
    std::memcpy(m_records.data(), data, std::min(size, kFileSize));
    return resultOfSize(std::min(size, kFileSize), size > kFileSize);
}

StoreReadResult ProfileStore::resultOfSize(std::size_t bytesRead, bool moreInFile) {
    // Short wins over moreInFile: fewer than 26640 bytes is Short whatever follows.
    if (bytesRead < kFileSize) {
        return StoreReadResult::Short;
    }
    return moreInFile ? StoreReadResult::Oversized : StoreReadResult::Complete;
}

bool ProfileStore::writeStore() const {
    if (m_file.empty()) {
        return false;
    }
    return writeFileAtomically(m_file, m_records.data(), kFileSize);
}

bool ProfileStore::selectProfile(int profile) {
    if (profile < kFirstProfile || profile > kLastProfile) {
        return false;
    }
    m_current = profile;
    return true;
}

const LightModeRow* ProfileStore::applyLightMode(int row) {
    const LightModeRow* mode = lightModeRow(row);
    if (mode != nullptr) {
        LightSettings& light = current().light;
        light.lampMode = mode->mode;
        light.speed = mode->speed;
        light.brightness = mode->brightness;
        light.colorIndex = mode->colorIndex;
        // Only a row with a colour number changes lightColor; a row with kNoLightValue keeps the
        // record's light colour.
        if (mode->colorIndex != kNoLightValue) {
            light.lightColor = lightColourOf(mode->colorIndex);
        }
    }
    return mode;
}

void ProfileStore::resetProfile() {
    ProfileConfig& rec = current();
    // Zeroing `light` also clears game mode, game preset and the game key and background colours,
    // which live in LightSettings.
    rec.keys = {};
    rec.macroSlots = {};
    rec.light = {};
    rec.keyColors = {};
    rec.light.speed = kDefaultSpeed;
    rec.light.brightness = kDefaultBrightness;
}

void ProfileStore::releaseKey(int key) {
    if (key < 0 || key >= kProfileKeyCount) {
        return;
    }
    auto& keys = current().keys;
    const KeyAssignment value = keys[static_cast<std::size_t>(key)];
    // The key is cleared before the search, so the search sees only the other keys. A key already
    // at 0 finds itself and returns here.
    keys[static_cast<std::size_t>(key)] = 0;
    if (std::find(keys.begin(), keys.end(), value) != keys.end()) {
        return;
    }
    // The unsigned 16-bit cast turns any value below the first macro code into a large number, so
    // only the codes of the five slots name a slot. For example 131 gives slot 2 and 0 gives
    // 65407.
    const auto slot = static_cast<std::uint16_t>(value - kFirstMacroCode);
    if (slot < kMacroSlotCount) {
        current().macroSlots[slot] = {};
    }
}

std::uint8_t ProfileStore::bindMacro(std::string_view path) {
    // The path length is checked first, so a refusal changes no slot.
    if (!macroPathFits(path)) {
        return kMacroNotBound;
    }
    auto& slots = current().macroSlots;
    MacroSlot* freeSlot = nullptr;
    // One pass both finds a slot already bound to the path and remembers the lowest free one.
    for (MacroSlot& slot : slots) {
        if (slot.used() && slot.pathView() == path) {
            // The slot's own code, also when a foreign file stored another one there: the upload
            // sends slot s under 129 + s, so only that value makes the key play it.
            return static_cast<std::uint8_t>(kFirstMacroCode + (&slot - slots.data()));
        }
        if (!slot.used() && freeSlot == nullptr) {
            freeSlot = &slot;
        }
    }
    if (freeSlot == nullptr) {
        return kMacroNotBound;
    }
    // The code comes from the slot's position: with slots 0 and 1 used and slot 2 free, the code
    // is 129 + 2 = 131.
    freeSlot->code = kFirstMacroCode + static_cast<std::int32_t>(freeSlot - slots.data());
    freeSlot->setPath(path);
    return static_cast<std::uint8_t>(freeSlot->code);
}

EditRefusal ProfileStore::renameMacroPaths(std::string_view from, std::string_view to, int& rebound) {
    struct Change {
        MacroSlot* slot;
        std::string newPath;
    };
    std::vector<Change> changes;
    // Every change is collected first, then all are checked, then all are applied, so a refusal
    // leaves every slot as it was. Only records 1..3 are walked.
    for (int profile = kFirstProfile; profile <= kLastProfile; ++profile) {
        for (MacroSlot& slot : record(profile).macroSlots) {
            std::string_view tail;
            if (slot.used() && tailBelow(slot.pathView(), from, tail)) {
                // From "games" to "play": "games/x.mcr" becomes "play/x.mcr".
                changes.push_back({&slot, std::string(to) + std::string(tail)});
            }
        }
    }
    // rebound stays 0 on refusal.
    rebound = 0;
    if (!std::all_of(changes.begin(), changes.end(),
                     [](const Change& change) { return macroPathFits(change.newPath); })) {
        return EditRefusal::MacroPathTooLong;
    }
    for (const Change& change : changes) {
        change.slot->setPath(change.newPath);
    }
    rebound = static_cast<int>(changes.size());
    return EditRefusal::None;
}

EditRefusal ProfileStore::applyKeyFunction(int key, const KeyFunctionResult& result) {
    // Every refusal comes before any change.
    if (key < 0 || key >= kProfileKeyCount) {
        return EditRefusal::OutOfRange;
    }
    if (result.mode == KeyFunctionMode::Macro && !macroPathFits(result.macroPath)) {
        return EditRefusal::MacroPathTooLong;
    }
    std::optional<KeyAssignment> value;
    switch (result.mode) {
    case KeyFunctionMode::Macro: {
        // The whole record is saved because releaseKey may already have freed a slot before
        // bindMacro fails.
        const ProfileConfig before = current();
        // Releasing first lets the key's own slot be reused. With all five slots taken and this
        // key the only one playing slot 3, slot 3 is freed and the new path takes it.
        releaseKey(key);
        value = bindMacro(result.macroPath);
        if (*value == kMacroNotBound) {
            // A sixth macro changes nothing, not even the slot the key's own macro had.
            current() = before;
            return EditRefusal::MacroSlotsFull;
        }
        break;
    }
    case KeyFunctionMode::Reset:
        releaseKey(key);
        value = 0;
        break;
    case KeyFunctionMode::Multimedia:
    case KeyFunctionMode::Combination:
        // When nothing was captured this gives nullopt, and the key is left as it is.
        value = capturedAssignment(result);
        break;
    case KeyFunctionMode::None:
        break;
    }
    ProfileConfig& rec = current();
    if (value) {
        rec.keys[static_cast<std::size_t>(key)] = *value;
    }
    // Only the keys of the keyboard count: the entries past them are never shown nor set here.
    const auto keyboardKeys = std::span(rec.keys).first<kKeyCount>();
    // When every keyboard key is 0, the keys past kKeyCount and every slot are cleared as well.
    if (std::all_of(keyboardKeys.begin(), keyboardKeys.end(), [](KeyAssignment v) { return v == 0; })) {
        rec.keys = {};
        rec.macroSlots = {};
    }
    return EditRefusal::None;
}

bool ProfileStore::setGameMode(bool on) {
    LightSettings& light = current().light;
    // The flag is stored in both directions before the colours are checked.
    light.gameMode = on ? 1 : 0;
    const auto& colours = current().keyColors;
    // Colours are filled only when turning on with every key colour 0; otherwise the result is
    // false and the colours stay.
    if (!on ||
        std::any_of(colours.begin(), colours.end(), [](std::uint32_t colour) { return colour != 0; })) {
        return false;
    }
    return applyGamePreset(shownGamePreset());
}

int ProfileStore::shownGamePreset() const {
    const int row = current().light.gamePreset;
    return row >= 0 && row < kGamePresetCount ? row : 0;
}

bool ProfileStore::applyGamePreset(int row) {
    // gamePreset is stored only after fillGamePreset has taken the row.
    if (!fillGamePreset(row, current().keyColors)) {
        return false;
    }
    current().light.gamePreset = row;
    return true;
}

} // namespace qx
