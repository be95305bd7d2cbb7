/*
 * Turns macro events into the lines of the editor's key list, reads the part of a macro file the
 * editor shows, builds the events an insertion adds, checks typed answers and edits one event's
 * bytes in place. The functions share no state. lineOfEvent and insertionFor give one line per
 * event, so a line index is always an event index. The parse functions refuse anything that
 * changeEventKey or changeEventDelay would store as a different value.
 */
#include "core/macro/MacroEditing.h"

#include "core/files/FileBytes.h"
#include "core/keyboard/KeyNamer.h"
#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace qx {

MacroLine delayLine(std::uint32_t ms) {
    return {std::to_string(ms) + " ms", MacroLineImage::Delay};
}

MacroLine keyLine(std::uint32_t keyWord, bool down) {
    return {keyNameFromKeyWord(keyWord), down ? MacroLineImage::KeyDown : MacroLineImage::KeyUp};
}

MacroLine lineOfEvent(const MacroEvent& event, std::uint32_t keyWord) {
    if (event.isDelay()) {
        return delayLine(event.delay());
    }
    // A zero key word means none is at hand, so the name comes from the stored usage.
    MacroLine line{keyWord != 0 ? keyNameFromKeyWord(keyWord) : keyNameFromUsage(event.usage),
                   event.pressed() ? MacroLineImage::KeyDown : MacroLineImage::KeyUp};
    // A key record with delay bits keeps them visible: 300 ms on A shows "300 ms, A".
    if (event.delay() != 0) {
        line.text = delayLine(event.delay()).text + ", " + line.text;
    }
    return line;
}

int keyEventCount(const Macro& macro) {
    return static_cast<int>(std::count_if(macro.events.begin(), macro.events.end(),
                                          [](const MacroEvent& e) { return !e.isDelay(); }));
}

EditorRead readMacroForEditor(const std::filesystem::path& file, Macro& macro) {
    std::array<std::uint8_t, kMacroHeaderSize> header{};
    const FileReadOutcome outcome = readFileBytes(file, header.data(), header.size());
    // The header is read separately because readMacroFile fills a short header with zeros and
    // cannot tell that it was short.
    EditorRead read{readMacroFile(file, macro), outcome.bytesRead == kMacroHeaderSize};
    int keys = 0;
    // The counter passes 40 on the 41st key record, so that record and everything after it are
    // erased. Delays before it stay.
    const auto end = std::find_if(macro.events.begin(), macro.events.end(), [&keys](const MacroEvent& e) {
        keys += e.isDelay() ? 0 : 1;
        return keys > kMacroMaxKeyEvents;
    });
    macro.events.erase(end, macro.events.end());
    return read;
}

bool writeMacroHeader(const Macro& macro, const std::filesystem::path& file) {
    // A copy with its events cleared keeps the loop mode, count and reserved bytes, and
    // macroFileBytes then gives the header alone.
    Macro header = macro;
    header.events.clear();
    const std::vector<std::uint8_t> bytes = macroFileBytes(header);
    return writeFileAtomically(file, bytes.data(), bytes.size());
}

int keyRecordsAdded(InsertKind kind) {
    switch (kind) {
    case InsertKind::Stroke:
        return 2;
    case InsertKind::Delay:
        return 0;
    // Press and Release each add one key record.
    default:
        return 1;
    }
}

Insertion insertionFor(InsertKind kind, std::uint32_t value) {
    switch (kind) {
    case InsertKind::Press:
        return {{eventFromKey(value, true)}, {keyLine(value, true)}};
    case InsertKind::Release:
        return {{eventFromKey(value, false)}, {keyLine(value, false)}};
    case InsertKind::Stroke:
        // Press, a 50 ms pause and release, with the lines in the same order as the events.
        return {{eventFromKey(value, true), delayEvent(kStrokeDelay), eventFromKey(value, false)},
                {keyLine(value, true), delayLine(kStrokeDelay), keyLine(value, false)}};
    case InsertKind::Delay:
        return {{delayEvent(value)}, {delayLine(value)}};
    }
    return {};
}

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The last non-blank character exists whenever the first one does.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The whole text as a number of type T, nothing left over.
template <typename T> std::optional<T> wholeNumber(std::string_view text) {
    text = trimmed(text);
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Overflow, a sign or digits followed by anything else ("12ms"), and a blank answer are all
    // refused.
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::uint16_t> parseDelay(std::string_view text) {
    const std::optional<long long> value = wholeNumber<long long>(text);
    // Zero and anything above 32767 are refused, so the value fits the 15 delay bits.
    if (!value || *value < 1 || *value > kMacroMaxDelay) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint32_t> parseKeyAnswer(std::string_view text) {
    const std::optional<std::int32_t> value = wholeNumber<std::int32_t>(text);
    if (!value) {
        return std::nullopt;
    }
    // A negative answer wraps to a large key word. The top bit is set only for the usage lookup,
    // and the word is returned as typed.
    const auto keyWord = static_cast<std::uint32_t>(*value);
    if (usageFromKeyWord(keyWord | kKeyWordTopBit) == 0) {
        return std::nullopt;
    }
    return keyWord;
}

void changeEventKey(MacroEvent& event, std::uint32_t keyWord) {
    // Only byte 0 changes, so the press bit and delay bits in bytes 1 and 2 stay as they were.
    event.usage = usageFromKeyWord(keyWord | kKeyWordTopBit);
}

void changeEventDelay(MacroEvent& event, std::uint16_t ms) {
    const MacroEvent delay = delayEvent(ms);
    // Bit 7 comes from the old byte and the low seven bits from delayEvent: 300 ms gives 0x01
    // there and 0x2C in delayLow.
    event.pressedAndDelayHigh =
        static_cast<std::uint8_t>((event.pressedAndDelayHigh & 0x80) | delay.pressedAndDelayHigh);
    event.delayLow = delay.delayLow;
}

} // namespace qx
