/*
 * Turns a snapshot of the simulated keyboard into the line-per-field text file and back.
 * formatSnapshot writes the magic word and version, the report and reset counts, then each table
 * as hex, and closes with "end"; parseSnapshot reads the same fields in the same order and gives
 * nullopt at the first word, number or hex string that does not match, so a file cut short never
 * reads as a state. writeSnapshot hands the text to writeFileAtomically, and readSnapshot reads a
 * whole file and parses it. Any field added to one of the two functions must be added to the other
 * in the same place.
 */
#include "SimStateFile.h"

#include "core/files/FileBytes.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace qxsim {

namespace {

// The first line holds both; parseSnapshot refuses any other word or version, so "qxsim-state 2"
// reads as no state.
constexpr const char* kMagic = "qxsim-state";
constexpr int kVersion = 1;
/// Last line: a text cut anywhere before it is not a snapshot.
constexpr const char* kEnd = "end";

// Each byte becomes two lowercase digits, high nibble first (0xA5 gives "a5"). An empty table
// gives "-" because an empty word would leave nothing for >> to read, and the next field's name
// would be taken as the hex.
std::string toHex(const uint8_t* bytes, size_t count) {
    if (count == 0) {
        return "-";
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

template <typename Bytes> std::string toHex(const Bytes& bytes) {
    return toHex(bytes.data(), bytes.size());
}

// Gives the empty table for "-" and refuses odd lengths. Each pair must be used whole by stoi:
// "4g" stops after one digit and is refused, and "g3" throws, which is caught.
std::optional<std::vector<uint8_t>> fromHex(const std::string& text) {
    if (text == "-") {
        return std::vector<uint8_t>{};
    }
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        try {
            size_t used = 0;
            const int value = std::stoi(text.substr(i, 2), &used, 16);
            if (used != 2) {
                return std::nullopt;
            }
            out.push_back(static_cast<uint8_t>(value));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return out;
}

/// Reads "<name> <hex>" into a fixed-size table; false when the line does not fit.
template <size_t N>
bool readFixed(std::istream& in, const std::string& name, std::array<uint8_t, N>& out, uint8_t* lengthByte) {
    std::string word;
    std::string hex;
    int length = 0;
    if (!(in >> word) || word != name || !(in >> length >> hex)) {
        return false;
    }
    const auto bytes = fromHex(hex);
    if (!bytes || bytes->size() != N) {
        return false;
    }
    std::copy(bytes->begin(), bytes->end(), out.begin());
    *lengthByte = static_cast<uint8_t>(length);
    return true;
}

// Unlike readFixed, any length is taken, "-" included.
bool readVariable(std::istream& in, const std::string& name, std::vector<uint8_t>& out) {
    std::string word;
    std::string hex;
    if (!(in >> word) || word != name || !(in >> hex)) {
        return false;
    }
    auto bytes = fromHex(hex);
    if (!bytes) {
        return false;
    }
    out = std::move(*bytes);
    return true;
}

} // namespace

// The slots are numbered from 1 in the text; int{} makes the length bytes print as numbers rather
// than as characters.
std::string formatSnapshot(const SimSnapshot& snapshot) {
    const SimKeyboardState& s = snapshot.state;
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    out << "reports " << snapshot.reports << '\n';
    out << "resets " << s.resetCount << '\n';
    out << "keys " << toHex(s.keyTable) << '\n';
    for (size_t slot = 0; slot < SimKeyboardState::kMacroSlots; ++slot) {
        out << "slot" << slot + 1 << ' ' << int{s.macroSlotLengthBytes[slot]} << ' '
            << toHex(s.macroSlots[slot]) << '\n';
    }
    out << "light " << int{s.lightLengthByte} << ' ' << toHex(s.lightBlock) << '\n';
    out << "game " << toHex(s.gameColours) << '\n';
    out << kEnd << '\n';
    return out.str();
}

// Each extraction short-circuits the condition, so the first missing or wrong word ends the parse.
std::optional<SimSnapshot> parseSnapshot(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    int version = 0;
    if (!(in >> word) || word != kMagic || !(in >> version) || version != kVersion) {
        return std::nullopt;
    }
    SimSnapshot snapshot;
    SimKeyboardState& s = snapshot.state;
    if (!(in >> word) || word != "reports" || !(in >> snapshot.reports) || !(in >> word) ||
        word != "resets" || !(in >> s.resetCount) || !readVariable(in, "keys", s.keyTable)) {
        return std::nullopt;
    }
    for (size_t slot = 0; slot < SimKeyboardState::kMacroSlots; ++slot) {
        if (!readFixed(in, "slot" + std::to_string(slot + 1), s.macroSlots[slot],
                       &s.macroSlotLengthBytes[slot])) {
            return std::nullopt;
        }
    }
    // Requiring the closing word is what turns a file cut anywhere before it into nullopt.
    if (!readFixed(in, "light", s.lightBlock, &s.lightLengthByte) ||
        !readVariable(in, "game", s.gameColours) || !(in >> word) || word != kEnd) {
        return std::nullopt;
    }
    return snapshot;
}

bool writeSnapshot(const std::filesystem::path& file, const SimSnapshot& snapshot) {
    const std::string text = formatSnapshot(snapshot);
    return qx::writeFileAtomically(file, text.data(), text.size());
}

std::optional<SimSnapshot> readSnapshot(const std::filesystem::path& file) {
    // A missing or unreadable file reads as no state, the same as a damaged one.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return parseSnapshot({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

} // namespace qxsim
