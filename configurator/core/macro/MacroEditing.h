#pragma once

// What the macro editor does to a macro, without the window: the line each event shows in the key
// list, the part of a file the editor shows, the events an insertion adds, and the checks of the
// answers the user types.

#include "core/macro/MacroFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// Image of a key-list line (index into the list's images).
enum class MacroLineImage : int { KeyUp = 0, KeyDown = 1, Delay = 2 };

struct MacroLine {
    std::string text;
    MacroLineImage image = MacroLineImage::Delay;
    bool operator==(const MacroLine&) const = default;
};

/// "%d ms" with the delay image.
MacroLine delayLine(std::uint32_t ms);
/// The key's name (from the key word) with the key-down or key-up image.
MacroLine keyLine(std::uint32_t keyWord, bool down);
/// The one line of an event. A key record shows its key's name (from `keyWord` when one is at
/// hand, else from the usage); a record that also carries delay bits shows them before the name
/// ("300 ms, A"); a record with neither shows "0 ms". So the key list always holds exactly one line
/// per event and a line index is an event index.
MacroLine lineOfEvent(const MacroEvent& event, std::uint32_t keyWord = 0);

/// Number of key records (usage not 0).
int keyEventCount(const Macro& macro);

struct EditorRead {
    bool opened = false;      ///< false: missing or unreadable; the macro is empty
    bool wholeHeader = false; ///< the file holds all 8 header bytes
};
/// What the editor shows of a macro file: readMacroFile, cut after the 40th key record.
EditorRead readMacroForEditor(const std::filesystem::path& file, Macro& macro);

/// Saves a macro that has lost its last event: the header alone, so the file no longer holds the
/// events (writeMacroFile leaves a file alone for a macro without events).
bool writeMacroHeader(const Macro& macro, const std::filesystem::path& file);

/// Entries of the insert-event list, in list order.
enum class InsertKind : int { Press = 0, Release = 1, Stroke = 2, Delay = 3 };
inline constexpr int kInsertKindCount = 4;
/// Pause between the press and the release of an inserted key stroke.
inline constexpr std::uint32_t kStrokeDelay = 50;

/// Whether the insertion asks for a key (key mode of the input box) or for a delay (text mode).
constexpr bool insertionAsksForKey(InsertKind kind) {
    return kind != InsertKind::Delay;
}
/// Key records an insertion adds: 2 for a stroke, 0 for a delay, 1 otherwise.
int keyRecordsAdded(InsertKind kind);

/// The events an insertion puts before the event at its position, in order, with their lines.
/// `value` is the key word for the key kinds and the delay in milliseconds for a delay.
struct Insertion {
    std::vector<MacroEvent> events;
    std::vector<MacroLine> lines;
};
Insertion insertionFor(InsertKind kind, std::uint32_t value);

/// A typed delay: a whole number of milliseconds, 1..32767, nothing else (blanks around it
/// allowed). Anything else is refused, never stored as something it is not.
std::optional<std::uint16_t> parseDelay(std::string_view text);

/// The key word of a key-mode answer: the signed decimal the input box gives for a key press.
/// Refused when empty (OK without a key press), not a number, or a key the keyboard cannot play
/// (no usage), so that no answer turns an event into an empty record.
std::optional<std::uint32_t> parseKeyAnswer(std::string_view text);

/// Replaces the key of a key event, keeping its press bit (and delay bits).
void changeEventKey(MacroEvent& event, std::uint32_t keyWord);
/// Replaces the delay of a delay event, keeping its press bit.
void changeEventDelay(MacroEvent& event, std::uint16_t ms);

} // namespace qx
