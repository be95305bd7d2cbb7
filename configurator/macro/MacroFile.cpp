/*
 * Converts macros to and from their file form: a header holding the loop mode, loop count and
 * reserved field, all little-endian, followed by one fixed-size record per event. Writing goes
 * through writeFileAtomically, and reading fills a Macro from at most kMaxFileBytesRead bytes.
 * eventFromKey and delayEvent build single event records.
 */
#include "macro/MacroFile.h"

#include "keyboard/ScanCodeMap.h"
#include "mainwnd/FileBytes.h"

namespace qx {

namespace {

// Reading stops at this size, so events past kMacroMaxReadEvents are never loaded.
constexpr std::size_t kMaxFileBytesRead = kMacroHeaderSize + kMacroEventSize * kMacroMaxReadEvents;

} // namespace

std::vector<std::uint8_t> macroFileBytes(const Macro& macro) {
    const auto mode = static_cast<std::uint32_t>(macro.loopMode);
    // The loop mode takes four bytes and the loop count and reserved field two each, lowest byte
    // first.
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(mode),
        static_cast<std::uint8_t>(mode >> 8),
        static_cast<std::uint8_t>(mode >> 16),
        static_cast<std::uint8_t>(mode >> 24),
        static_cast<std::uint8_t>(macro.loopCount),
        static_cast<std::uint8_t>(macro.loopCount >> 8),
        static_cast<std::uint8_t>(macro.reserved),
        static_cast<std::uint8_t>(macro.reserved >> 8),
    };
    bytes.reserve(kMacroHeaderSize + kMacroEventSize * macro.events.size());
    for (const MacroEvent& event : macro.events) {
        const auto eventBytes = event.bytes();
        bytes.insert(bytes.end(), eventBytes.begin(), eventBytes.end());
    }
    return bytes;
}

bool writeMacroFile(const Macro& macro, const std::filesystem::path& file) {
    // An empty macro is refused, and the file is left as it was.
    if (macro.events.empty()) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = macroFileBytes(macro);
    return writeFileAtomically(file, bytes.data(), bytes.size());
}

bool readMacroFile(const std::filesystem::path& file, Macro& macro) {
    // Reset first, so a failed open hands back a default Macro.
    macro = Macro{};
    std::array<std::uint8_t, kMaxFileBytesRead> bytes{};
    const FileReadOutcome outcome = readFileBytes(file, bytes.data(), bytes.size());
    if (!outcome.opened) {
        return false;
    }
    // A short header keeps the bytes that were there; the rest of `bytes` is zero.
    macro.loopMode = static_cast<MacroLoopMode>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                static_cast<std::uint32_t>(bytes[3]) << 24);
    macro.loopCount = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    macro.reserved = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    if (outcome.bytesRead < kMacroHeaderSize) {
        return true;
    }
    // A trailing partial record is dropped: a header plus two and a half records yields two
    // events.
    const std::size_t count = (outcome.bytesRead - kMacroHeaderSize) / kMacroEventSize;
    macro.events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = bytes.data() + kMacroHeaderSize + i * kMacroEventSize;
        macro.events.push_back({record[0], record[1], record[2]});
    }
    return true;
}

MacroEvent eventFromKey(std::uint32_t keyWord, bool down) {
    // A key-down sets 0x80 in the second byte; a key-up leaves it 0, and the third byte is always
    // 0.
    return {usageFromKeyWord(keyWord | 0x80000000u), static_cast<std::uint8_t>(down ? 0x80 : 0x00), 0};
}

MacroEvent delayEvent(std::uint32_t ms) {
    // The first byte is 0; bits 8 to 14 of ms go into the second byte and the low byte into the
    // third, so 1000 ms gives 0x03, 0xE8, and any value above 32767 loses its higher bits.
    return {0, static_cast<std::uint8_t>((ms >> 8) & 0x7F), static_cast<std::uint8_t>(ms & 0xFF)};
}

} // namespace qx
