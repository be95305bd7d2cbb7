#pragma once

// A macro as the program keeps it, and its file: an 8-byte header (loopMode uint32, loopCount
// uint16, reserved uint16; little-endian) followed by 3-byte events, nothing else. A new macro is an
// empty file and reads as an empty macro.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx {

enum class MacroLoopMode : std::uint32_t {
    UntilReleased = 0, ///< repeat while the key is held
    Count = 1,         ///< play loopCount times
};

inline constexpr std::size_t kMacroHeaderSize = 8;
inline constexpr std::size_t kMacroEventSize = 3;
/// Most key records a macro holds (recording and the editor stop there).
inline constexpr int kMacroMaxKeyEvents = 40;
/// Most records read from a file.
inline constexpr int kMacroMaxReadEvents = 80;
/// How often a macro of loopMode Count plays (the macro editor takes these; 0 stands for a macro
/// repeated while held).
inline constexpr std::uint16_t kMacroMinLoopCount = 1;
inline constexpr std::uint16_t kMacroMaxLoopCount = 65535;
/// Longest pause one record holds, in milliseconds (15 bits).
inline constexpr std::uint32_t kMacroMaxDelay = 0x7FFF;

/// One step, exactly as stored: byte 0 the HID usage (0 = a pure delay), byte 1 the pressed bit
/// (bit 7) with delay bits 8..14, byte 2 delay bits 0..7.
struct MacroEvent {
    std::uint8_t usage = 0;
    std::uint8_t pressedAndDelayHigh = 0;
    std::uint8_t delayLow = 0;

    bool isDelay() const { return usage == 0; }
    bool pressed() const { return (pressedAndDelayHigh & 0x80) != 0; }
    /// Delay in milliseconds, 0..32767.
    std::uint16_t delay() const {
        return static_cast<std::uint16_t>(((pressedAndDelayHigh & 0x7F) << 8) | delayLow);
    }
    std::array<std::uint8_t, kMacroEventSize> bytes() const { return {usage, pressedAndDelayHigh, delayLow}; }
    bool operator==(const MacroEvent&) const = default;
};
static_assert(sizeof(MacroEvent) == kMacroEventSize);

struct Macro {
    MacroLoopMode loopMode = MacroLoopMode::UntilReleased; ///< any 32-bit value a file holds is kept
    std::uint16_t loopCount = 0;                           ///< 1..65535 when loopMode is Count
    std::uint16_t reserved = 0;
    std::vector<MacroEvent> events;

    bool operator==(const Macro&) const = default;
};

/// The file's bytes for a macro: the 8 header bytes, then every event.
std::vector<std::uint8_t> macroFileBytes(const Macro& macro);

/// Writes the header and every event. With no events nothing is written, the file keeps its
/// content and the result is false; otherwise the file is replaced atomically and the result tells
/// whether that worked.
bool writeMacroFile(const Macro& macro, const std::filesystem::path& file);

/// Empties `macro`, then fills it from the file: a missing file leaves it empty; a file shorter
/// than 8 bytes gives the header bytes it has (the rest 0) and no events; then up to 80 whole
/// records, 1 or 2 trailing bytes ignored. Returns whether the file could be opened.
bool readMacroFile(const std::filesystem::path& file, Macro& macro);

/// The file content writeMacroFile writes: the header, then every event.
std::vector<std::uint8_t> macroFileBytes(const Macro& macro);

/// readMacroFile on a file's content in memory.
void macroFromBytes(const std::uint8_t* data, std::size_t size, Macro& macro);

/// The macro library below the data folder: root/KeyboardNum61.
std::filesystem::path macroLibraryIn(const std::filesystem::path& dataFolder);

/// A macro file path taken from a profile (which may come from someone else), checked against the
/// macro library: with "." and ".." and every symbolic link resolved it must name an existing
/// regular file inside `library`. A path that does not, but holds root/KeyboardNum61 (a profile
/// written before the program folder was copied or moved), stands for what follows that pair below
/// `library`, under the same check. Gives the resolved path (and `why` empty), or nothing with the
/// reason the path itself was refused in `why`.
std::optional<std::filesystem::path>
macroFileInLibrary(const std::filesystem::path& path, const std::filesystem::path& library, std::string& why);

/// A key record: the usage of the key word (0 when the scan-code map has no row), pressed or
/// released, no delay.
MacroEvent eventFromKey(std::uint32_t keyWord, bool down);

/// A delay record of `ms` milliseconds; only the low 15 bits are kept.
MacroEvent delayEvent(std::uint32_t ms);

} // namespace qx
