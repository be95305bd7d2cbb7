#include "core/macro/MacroFile.h"

#include "core/files/FileBytes.h"
#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>

namespace qx {

namespace {

constexpr std::size_t kMaxFileBytesRead = kMacroHeaderSize + kMacroEventSize * kMacroMaxReadEvents;

} // namespace

std::vector<std::uint8_t> macroFileBytes(const Macro& macro) {
    const auto mode = static_cast<std::uint32_t>(macro.loopMode);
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
    if (macro.events.empty()) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = macroFileBytes(macro);
    return writeFileAtomically(file, bytes.data(), bytes.size());
}

bool readMacroFile(const std::filesystem::path& file, Macro& macro) {
    std::array<std::uint8_t, kMaxFileBytesRead> bytes{};
    const FileReadOutcome outcome = readFileBytes(file, bytes.data(), bytes.size());
    macroFromBytes(bytes.data(), outcome.bytesRead, macro);
    return outcome.opened;
}

void macroFromBytes(const std::uint8_t* data, std::size_t size, Macro& macro) {
    macro = Macro{};
    // A short header keeps the bytes that were there, the rest 0.
    std::array<std::uint8_t, kMacroHeaderSize> header{};
    std::copy_n(data, std::min(size, kMacroHeaderSize), header.begin());
    macro.loopMode = static_cast<MacroLoopMode>(header[0] | header[1] << 8 | header[2] << 16 |
                                                static_cast<std::uint32_t>(header[3]) << 24);
    macro.loopCount = static_cast<std::uint16_t>(header[4] | header[5] << 8);
    macro.reserved = static_cast<std::uint16_t>(header[6] | header[7] << 8);
    if (size < kMacroHeaderSize) {
        return;
    }
    const std::size_t count =
        std::min<std::size_t>((size - kMacroHeaderSize) / kMacroEventSize, kMacroMaxReadEvents);
    macro.events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = data + kMacroHeaderSize + i * kMacroEventSize;
        macro.events.push_back({record[0], record[1], record[2]});
    }
}

std::filesystem::path macroLibraryIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "root" / "KeyboardNum61";
}

namespace {

/// The path, resolved, when it names a regular file inside `library`; otherwise nothing and why.
std::optional<std::filesystem::path>
regularFileInside(const std::filesystem::path& path, const std::filesystem::path& library, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        why = "it cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    const fs::path root = fs::canonical(library, ec);
    if (ec) {
        why = "the macro library " + library.string() + " cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    const fs::path inside = resolved.lexically_relative(root);
    if (inside.empty() || inside == "." || *inside.begin() == "..") {
        why = "it is outside the macro library " + root.string();
        return std::nullopt;
    }
    if (const FileKind kind = fileKindAt(resolved); kind != FileKind::Regular) {
        why = std::string("it is ") + describeFileKind(kind) + ", not a regular file";
        return std::nullopt;
    }
    return resolved;
}

/// What follows the first root/KeyboardNum61 of a path: where a macro sat in the library of the
/// data folder the profile was written in. Empty when the path holds no such pair or nothing after it.
std::filesystem::path pathBelowALibrary(const std::filesystem::path& path) {
    const std::filesystem::path libraryTail = macroLibraryIn({});
    std::filesystem::path below;
    bool found = false;
    std::filesystem::path previous;
    for (const std::filesystem::path& part : path) {
        if (found) {
            below /= part;
        } else if (previous / part == libraryTail) {
            found = true;
        }
        previous = part;
    }
    return below;
}

} // namespace

std::optional<std::filesystem::path> macroFileInLibrary(const std::filesystem::path& path,
                                                        const std::filesystem::path& library,
                                                        std::string& why) {
    std::optional<std::filesystem::path> file;
    if (!path.is_absolute()) {
        // A relative path would be taken from whatever the current folder happens to be.
        why = "it is not a full path";
    } else {
        file = regularFileInside(path, library, why);
    }
    if (!file) {
        // A program folder that was copied or moved keeps its profiles, whose slots still name
        // the library at its old place: the same file below the current library stands in. It is
        // checked like any slot path, so nothing outside the library is read.
        const std::filesystem::path below = pathBelowALibrary(path);
        std::string movedWhy;
        if (!below.empty()) {
            file = regularFileInside(library / below, library, movedWhy);
        }
    }
    if (file) {
        why.clear();
    }
    return file;
}

MacroEvent eventFromKey(std::uint32_t keyWord, bool down) {
    return {usageFromKeyWord(keyWord | kKeyWordTopBit), static_cast<std::uint8_t>(down ? 0x80 : 0x00), 0};
}

MacroEvent delayEvent(std::uint32_t ms) {
    return {0, static_cast<std::uint8_t>((ms >> 8) & 0x7F), static_cast<std::uint8_t>(ms & 0xFF)};
}

} // namespace qx
