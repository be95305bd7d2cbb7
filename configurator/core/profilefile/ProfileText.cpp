/*
 * Turns a profile document (one record plus named macros) into sectioned text and reads such text
 * back. profileText writes [lighting], [game], [keys], [colours] and one [macro NAME] per macro,
 * choosing texts the reader takes back to the same values; eventLine checks each macro event by
 * parsing its words again. readProfileText runs a Reader. split checks each line and groups `name
 * = value` entries under sections, and readSection hands each section to its reader. Keys that
 * play a macro by name wait in m_macroKeys until checkMacroKeys resolves them against the macro
 * sections. Other key functions pass through a scratch ProfileStore, so they are stored like the
 * key-function dialog's results.
 */
#include "core/profilefile/ProfileText.h"

#include "core/profile/GamePresetList.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <set>

namespace qx {

namespace {

// Speed or brightness 0 means never set; it is written and read as "unset".
constexpr std::int32_t kUnset = 0;
// Steps 1..4 of speed and brightness.
constexpr std::int32_t kFirstLevel = 1;
constexpr std::int32_t kLastLevel = 4;
// A section name that starts with this, space included, is a macro; the rest of the name is the
// macro's name.
constexpr std::string_view kMacroSection = "macro ";
constexpr const char* kRepeatCountRange =
    "with repeat = count, count is 1 to 65535 (0 only with repeat = held)";
constexpr std::string_view kSectionList = "[lighting], [game], [keys], [colours] and [macro NAME]";
/// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Accepts only well-formed UTF-8: a lead byte of a 2- to 4-byte form followed by continuation
// bytes, with no overlong form, nothing above U+10FFFF and no surrogate. For example, C0 80
// decodes to 0, which is below the 0x80 a two-byte form needs, so it is refused.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            // A stray continuation byte or a byte F8..FF starts no character.
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // The smallest code point for each length, indexed by length; entries 0 and 1 are never
        // used.
        constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// ---- writing -------------------------------------------------------------------------------

/// A name, or the number where no name is known (no language file).
std::string wordOr(const std::string& word, int number) {
    // lightModeFromName and gamePresetFromName also take the number, so the text still reads back
    // without a language file.
    return word.empty() ? std::to_string(number) : word;
}

bool validLevel(std::int32_t level, bool hasNone) {
    // Valid stored levels are 0 (unset), 1..4, and kNoLightValue where the value may have none. A
    // level of 7 fails, and profileText then writes the level in effect.
    return level == kUnset || (level >= kFirstLevel && level <= kLastLevel) ||
           (hasNone && level == kNoLightValue);
}

std::string eventText(const MacroEvent& event) {
    const std::string delay = std::to_string(event.delay()) + " ms";
    // An event marked by isDelay that is not pressed is written as its delay alone, e.g. "250 ms";
    // a pressed one falls through to the key form.
    if (event.isDelay() && !event.pressed()) {
        return delay;
    }
    std::string text = usageWord(event.usage) + (event.pressed() ? " down" : " up");
    // A zero delay is left out: "KEY down" rather than "KEY down after 0 ms".
    if (event.delay() != 0) {
        text += " after " + delay;
    }
    return text;
}

// Declared here because eventLine checks its words with the reader's parser.
std::optional<MacroEvent> eventFromText(std::string_view text);

/// The event's words, or its three bytes where the words would not give them back.
std::string eventLine(const MacroEvent& event) {
    const std::string text = eventText(event);
    // The words are kept only when parsing them gives the same three bytes. Otherwise the bytes
    // are written in hex, which the "bytes " form of eventFromText takes back exactly.
    if (eventFromText(text) == event) {
        return text;
    }
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "bytes %02X %02X %02X", event.usage, event.pressedAndDelayHigh,
                  event.delayLow);
    return bytes;
}

std::string repeatText(MacroLoopMode mode) {
    switch (mode) {
    case MacroLoopMode::UntilReleased:
        return "held";
    case MacroLoopMode::Count:
        return "count";
    }
    // A loop mode other than these two is written as its number. The reader's repeat field takes
    // any whole number 0..0xFFFFFFFF, so it comes back unchanged.
    return std::to_string(static_cast<std::uint32_t>(mode));
}

// ---- reading -------------------------------------------------------------------------------

MacroEvent keyEvent(std::uint8_t usage, bool down, std::uint32_t delay) {
    // Starts from the delay event for `delay`, then adds the usage and, for a press, bit 0x80 of
    // pressedAndDelayHigh.
    MacroEvent event = delayEvent(delay);
    event.usage = usage;
    event.pressedAndDelayHigh = static_cast<std::uint8_t>(event.pressedAndDelayHigh | (down ? 0x80 : 0));
    return event;
}

std::optional<std::uint32_t> delayFromText(std::string_view text) {
    text = withoutBlanks(text);
    // The unit is required, with a space before it: "250 ms" gives 250, while "250ms" and "250"
    // give nothing.
    if (!text.ends_with(" ms")) {
        return std::nullopt;
    }
    const auto value = wholeNumber(withoutBlanks(text.substr(0, text.size() - 3)), 0, kMacroMaxDelay);
    return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

std::optional<MacroEvent> eventFromText(std::string_view text) {
    text = withoutBlanks(text);
    // Raw form: three bytes of two hex digits each, with optional blanks between them and nothing
    // after.
    if (text.starts_with("bytes ")) {
        std::array<std::uint8_t, 3> bytes{};
        std::string_view rest = text.substr(6);
        for (std::uint8_t& byte : bytes) {
            rest = withoutBlanks(rest);
            unsigned value = 0;
            const auto [end, error] =
                std::from_chars(rest.data(), rest.data() + std::min<std::size_t>(2, rest.size()), value, 16);
            // from_chars must use every character taken (up to two), so "bytes 1 2 3" fails: in "1
            // " it parses only the "1".
            if (error != std::errc() || end != rest.data() + std::min<std::size_t>(2, rest.size())) {
                return std::nullopt;
            }
            byte = static_cast<std::uint8_t>(value);
            rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
        }
        if (!withoutBlanks(rest).empty()) {
            return std::nullopt;
        }
        return MacroEvent{bytes[0], bytes[1], bytes[2]};
    }
    // A bare delay is tried before the key forms.
    if (const auto delay = delayFromText(text)) {
        return delayEvent(*delay);
    }
    std::uint32_t delay = 0;
    // The delay follows the last " after ": "KEY up after 20 ms" gives delay 20 and leaves "KEY
    // up".
    if (const std::size_t after = text.rfind(" after "); after != std::string_view::npos) {
        const auto value = delayFromText(text.substr(after + 7));
        // A malformed delay after " after " fails the event rather than becoming part of the key
        // name.
        if (!value) {
            return std::nullopt;
        }
        delay = *value;
        text = withoutBlanks(text.substr(0, after));
    }
    // " down" is tested before " up", and the text before the suffix must be a name usageFromName
    // knows.
    for (const auto& [suffix, down] :
         {std::pair{std::string_view(" down"), true}, {std::string_view(" up"), false}}) {
        if (text.ends_with(suffix)) {
            const auto usage = usageFromName(text.substr(0, text.size() - suffix.size()));
            if (!usage) {
                return std::nullopt;
            }
            return keyEvent(*usage, down, delay);
        }
    }
    return std::nullopt;
}

/// One `key = value` line with its place in the file.
struct Entry {
    int line;
    std::string_view text;
    std::string_view key;
    std::string_view value;
};

// A [name] line and the entries below it, up to the next section.
struct Section {
    int line;
    std::string_view text;
    std::string_view name;
    std::vector<Entry> entries;
};

// Returns the first entry with exactly this key, or nullptr. split has already refused duplicate
// keys, so there is at most one.
const Entry* entryNamed(const Section& section, std::string_view key) {
    const auto entry = std::find_if(section.entries.begin(), section.entries.end(),
                                    [key](const Entry& e) { return e.key == key; });
    return entry != section.entries.end() ? &*entry : nullptr;
}

class Reader {
public:
    // Writes into the caller's document and error; one Reader reads one text.
    Reader(ProfileDocument& document, ProfileTextError& error) : m_doc(document), m_error(error) {}

    bool read(std::string_view text);

private:
    // Records where and why reading stopped and returns false, so every check ends with `return
    // fail(...)`.
    bool fail(int line, std::string_view text, std::string why) {
        m_error = {line, std::string(text), std::move(why)};
        return false;
    }
    bool fail(const Entry& entry, std::string why) { return fail(entry.line, entry.text, std::move(why)); }

    bool split(std::string_view text, std::vector<Section>& sections);
    bool readSection(const Section& section);
    bool readLighting(const Section& section);
    bool checkNone(const Section& section);
    bool readGame(const Section& section);
    bool readKeys(const Section& section);
    bool readColours(const Section& section);
    bool readMacro(const Section& section);
    bool checkRepeatCount(const Section& section, const Macro& macro);
    bool checkMacroKeys();

    using Field = std::function<bool(const Entry&)>;
    bool readFields(const Section& section, const std::map<std::string_view, Field>& fields);

    /// Stores a key's function by the rule the key-function dialog's result is stored with.
    void assign(int key, const KeyFunctionResult& result) {
        m_rules.applyKeyFunction(key, result);
        m_doc.record.keys[static_cast<std::size_t>(key)] =
            m_rules.current().keys[static_cast<std::size_t>(key)];
    }

    ProfileDocument& m_doc;
    ProfileTextError& m_error;
    // The empty path makes this a scratch copy that never writes.
    ProfileStore m_rules{std::filesystem::path()};
    /// Keys that play a macro by name, with their lines, until every macro is known.
    std::vector<std::pair<Entry, int>> m_macroKeys;
};

bool Reader::read(std::string_view text) {
    // The document is reset first; on failure it keeps whatever was read up to the error.
    m_doc = ProfileDocument();
    // Speed and brightness start at 2, as resetProfile leaves them, so a file without them reads
    // like a reset profile.
    m_doc.record.light.speed = 2;
    m_doc.record.light.brightness = 2;
    // Only a mark at the very start is dropped; a mark anywhere else stays part of its line.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<Section> sections;
    if (!split(text, sections)) {
        return false;
    }
    // An empty file (or one of comments only) is no profile: read as one, it would blank every key.
    if (sections.empty()) {
        return fail(0, "", "the file has no [section]: a profile file has " + std::string(kSectionList));
    }
    for (const Section& section : sections) {
        if (!readSection(section)) {
            return false;
        }
    }
    // Macro keys are resolved last, so a [macro NAME] section may come before or after [keys].
    return checkMacroKeys();
}

bool Reader::split(std::string_view text, std::vector<Section>& sections) {
    // The section names seen so far, as views into the text.
    std::set<std::string_view> seen;
    int line = 0;
    while (!text.empty() || line == 0) {
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // CRLF line ends read like LF ones.
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        // Both checks run on every line, comments included, before anything else.
        if (!validUtf8(raw)) {
            return fail(line, raw, "the line is not valid UTF-8");
        }
        if (raw.find('\0') != std::string_view::npos) {
            return fail(line, raw, "the line holds a NUL byte");
        }
        const std::string_view content = withoutBlanks(raw);
        // Blank lines and lines starting with '#' are skipped; a '#' later in a line is part of
        // it.
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (content.front() == '[') {
            // The whole trimmed line must end in ']', so "[keys] # note" is refused.
            if (content.back() != ']') {
                return fail(line, raw, "a section name ends with ']'");
            }
            const std::string_view name = withoutBlanks(content.substr(1, content.size() - 2));
            // Section names compare exactly, after trimming inside the brackets.
            if (!seen.insert(name).second) {
                return fail(line, raw, "section [" + std::string(name) + "] appears a second time");
            }
            sections.push_back({line, raw, name, {}});
            continue;
        }
        // The line is split at the first '=', so a value may itself hold '='.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            return fail(line, raw, "expected a [section] or 'name = value'");
        }
        if (sections.empty()) {
            return fail(line, raw, "a value before the first [section]");
        }
        const Entry entry{line, raw, withoutBlanks(content.substr(0, equals)),
                          withoutBlanks(content.substr(equals + 1))};
        // Duplicate names in one section are compared as written: "Esc" and "esc" both pass here,
        // and readKeys refuses them as the same key number.
        for (const Entry& earlier : sections.back().entries) {
            if (earlier.key == entry.key) {
                return fail(entry, "'" + std::string(entry.key) + "' is given a second time (first on line " +
                                       std::to_string(earlier.line) + ")");
            }
        }
        sections.back().entries.push_back(entry);
    }
    return true;
}

bool Reader::readSection(const Section& section) {
    // Section names are matched exactly and in lower case, so [Keys] is an unknown section.
    if (section.name == "lighting") {
        // checkNone runs after every lighting field has been read, so the order of the mode, speed
        // and colour lines does not matter.
        return readLighting(section) && checkNone(section);
    }
    if (section.name == "game") {
        return readGame(section);
    }
    if (section.name == "keys") {
        return readKeys(section);
    }
    if (section.name == "colours") {
        return readColours(section);
    }
    if (section.name.starts_with(kMacroSection)) {
        return readMacro(section);
    }
    return fail(section.line, section.text,
                "unknown section [" + std::string(section.name) + "]: a profile file has " +
                    std::string(kSectionList));
}

bool Reader::readFields(const Section& section, const std::map<std::string_view, Field>& fields) {
    for (const Entry& entry : section.entries) {
        const auto field = fields.find(entry.key);
        if (field == fields.end()) {
            // The list of accepted names comes from the map, in its sorted order.
            std::string known;
            for (const auto& [name, read] : fields) {
                known += (known.empty() ? "" : ", ") + std::string(name);
            }
            return fail(entry, "unknown name '" + std::string(entry.key) + "' in [" +
                                   std::string(section.name) + "] (it takes " + known + ")");
        }
        if (!field->second(entry)) {
            return false;
        }
    }
    return true;
}

bool Reader::readLighting(const Section& section) {
    LightSettings& light = m_doc.record.light;
    // Builds the reader of one level field that writes into `target`. "unset" is 0 and numbers are
    // 1..4; speed also takes "none", brightness does not.
    const auto level = [this](std::int32_t& target, bool hasNone) {
        return [this, &target, hasNone](const Entry& entry) {
            if (hasNone && entry.value == "none") {
                target = kNoLightValue;
            } else if (entry.value == "unset") {
                target = kUnset;
            } else if (const auto value = wholeNumber(entry.value, kFirstLevel, kLastLevel)) {
                target = static_cast<std::int32_t>(*value);
            } else {
                return fail(entry, "'" + std::string(entry.value) +
                                       "' is out of range: " + std::string(entry.key) + " is 1 to 4" +
                                       (hasNone ? ", none" : "") + " or unset");
            }
            return true;
        };
    };
    return readFields(
        section, {{"mode",
                   [&](const Entry& entry) {
                       const auto row = lightModeFromName(entry.value);
                       if (!row) {
                           return fail(entry, "no light mode is called '" + std::string(entry.value) +
                                                  "' (0 to 18 or a name)");
                       }
                       light.lampMode = *row;
                       return true;
                   }},
                  {"speed", level(light.speed, true)},
                  {"brightness", level(light.brightness, false)},
                  {"colour",
                   [&](const Entry& entry) {
                       const auto preset = colourPresetFromName(entry.value);
                       // "none" is taken only after no preset name matched.
                       if (!preset && entry.value != "none") {
                           return fail(entry, "no colour preset is called '" + std::string(entry.value) +
                                                  "' (0 to 6, a name or none)");
                       }
                       light.colorIndex = preset ? *preset : kNoLightValue;
                       return true;
                   }},
                  {"light-colour", [&](const Entry& entry) {
                       const auto colour = colourFromText(entry.value);
                       if (!colour) {
                           return fail(entry, "'" + std::string(entry.value) + "' is not a colour #RRGGBB");
                       }
                       light.lightColor = *colour;
                       return true;
                   }}});
}

bool Reader::checkNone(const Section& section) {
    // "none" is for a mode without a speed or colour; one that has them would run at its default
    // speed or light in its default colour, not as the file says.
    const LightSettings& light = m_doc.record.light;
    // lightInEffect tells whether the chosen mode has a speed and a colour.
    const LightInEffect effect = lightInEffect(light);
    const std::string mode = wordOr(lightModeWord(light.lampMode), light.lampMode);
    // The error points at the speed line; without such a line this check passes.
    if (light.speed == kNoLightValue && effect.hasSpeed()) {
        if (const Entry* speed = entryNamed(section, "speed")) {
            return fail(*speed, "light mode " + mode +
                                    " has a speed: speed is 1 to 4 (none only for a mode without speed)");
        }
    }
    if (light.colorIndex == kNoLightValue && effect.hasColour()) {
        if (const Entry* colour = entryNamed(section, "colour")) {
            return fail(*colour,
                        "light mode " + mode +
                            " has a colour: colour is 0 to 6 or a name (none only for a mode without "
                            "colour)");
        }
    }
    return true;
}

bool Reader::readGame(const Section& section) {
    LightSettings& light = m_doc.record.light;
    // Builds the reader of one #RRGGBB field that writes into `target`.
    const auto colour = [this](std::uint32_t& target) {
        return [this, &target](const Entry& entry) {
            const auto value = colourFromText(entry.value);
            if (!value) {
                return fail(entry, "'" + std::string(entry.value) + "' is not a colour #RRGGBB");
            }
            target = *value;
            return true;
        };
    };
    return readFields(section, {{"mode",
                                 [&](const Entry& entry) {
                                     // Only the exact words on and off are taken.
                                     if (entry.value != "on" && entry.value != "off") {
                                         return fail(entry, "game mode is on or off");
                                     }
                                     light.gameMode = entry.value == "on" ? 1 : 0;
                                     return true;
                                 }},
                                {"preset",
                                 [&](const Entry& entry) {
                                     const auto row = gamePresetFromName(entry.value);
                                     if (!row) {
                                         return fail(entry, "no game preset is called '" +
                                                                std::string(entry.value) +
                                                                "' (0 to 3 or a name)");
                                     }
                                     light.gamePreset = *row;
                                     return true;
                                 }},
                                {"key-colour", colour(light.gameKeyColor)},
                                {"background-colour", colour(light.gameBackColor)}});
}

bool Reader::readKeys(const Section& section) {
    std::set<int> seen;
    for (const Entry& entry : section.entries) {
        std::string why;
        // The colour-only keys 98..127 are not taken here, and the `why` from keyFromName becomes
        // the error.
        const auto key = keyFromName(entry.key, why);
        if (!key) {
            return fail(entry, why);
        }
        if (!seen.insert(*key).second) {
            return fail(entry, "key " + std::to_string(*key) + " is given a second time");
        }
        KeyAssignment& target = m_doc.record.keys[static_cast<std::size_t>(*key)];
        // A "code:0xNNNN" value is stored as it stands, without the dialog's rules, so a foreign
        // value comes back unchanged.
        if (const auto raw = rawAssignmentFromText(entry.value)) {
            target = *raw;
            continue;
        }
        KeyFunctionResult result;
        if (!keyFunctionFromText(entry.value, result, why)) {
            return fail(entry, why);
        }
        // Macro keys wait for checkMacroKeys, because the macro's section may come later in the
        // file.
        if (result.mode == KeyFunctionMode::Macro) {
            m_macroKeys.emplace_back(entry, *key);
            continue;
        }
        assign(*key, result);
    }
    return true;
}

bool Reader::readColours(const Section& section) {
    std::set<int> seen;
    for (const Entry& entry : section.entries) {
        std::string why;
        // Colour entries also take the colour-only keys 98..127.
        const auto key = keyFromName(entry.key, why, true);
        if (!key) {
            return fail(entry, why);
        }
        if (!seen.insert(*key).second) {
            return fail(entry, "key " + std::to_string(*key) + " is given a second time");
        }
        const auto colour = colourFromText(entry.value);
        if (!colour) {
            return fail(entry, "'" + std::string(entry.value) + "' is not a colour #RRGGBB");
        }
        // Keys that are not named keep colour 0.
        m_doc.record.keyColors[static_cast<std::size_t>(*key)] = *colour;
    }
    return true;
}

bool Reader::readMacro(const Section& section) {
    ProfileMacro macro;
    macro.line = section.line;
    // The name is what follows "macro ", trimmed: "[macro games/a]" gives "games/a".
    macro.name = std::string(withoutBlanks(section.name.substr(kMacroSection.size())));
    if (const std::string why = macroNameProblem(macro.name); !why.empty()) {
        return fail(section.line, section.text, why);
    }
    // -1 marks a macro whose slot line has not been read yet.
    macro.slot = -1;
    for (const Entry& entry : section.entries) {
        if (entry.key == "slot") {
            const auto slot = wholeNumber(entry.value, 1, kMacroSlotCount);
            if (!slot) {
                return fail(entry, "a macro slot is 1 to 5");
            }
            // Slots are 1..5 in the file and stored as 0..4.
            macro.slot = static_cast<int>(*slot) - 1;
            // Only macros read earlier are compared; this one is added at the end.
            for (const ProfileMacro& other : m_doc.macros) {
                if (other.slot == macro.slot) {
                    return fail(entry,
                                "slot " + std::to_string(*slot) + " is already taken by " + other.name);
                }
            }
        } else if (entry.key == "repeat") {
            if (entry.value == "held") {
                macro.macro.loopMode = MacroLoopMode::UntilReleased;
            } else if (entry.value == "count") {
                macro.macro.loopMode = MacroLoopMode::Count;
            } else if (const auto mode = wholeNumber(entry.value, 0, 0xFFFFFFFFL)) {
                macro.macro.loopMode = static_cast<MacroLoopMode>(*mode);
            } else {
                return fail(entry, "repeat is held or count");
            }
        } else if (entry.key == "count") {
            const auto count = wholeNumber(entry.value, 0, kMacroMaxLoopCount);
            if (!count) {
                return fail(entry, kRepeatCountRange);
            }
            macro.macro.loopCount = static_cast<std::uint16_t>(*count);
        } else if (const auto number = wholeNumber(entry.key, 1, kMacroMaxReadEvents)) {
            // Events must be numbered 1, 2, 3 without gaps. After event 1, a line "3 = ..." fails
            // and names event 2 as the next.
            if (*number != static_cast<long>(macro.macro.events.size()) + 1) {
                return fail(entry, "event " + std::to_string(*number) + " out of order: the next is event " +
                                       std::to_string(macro.macro.events.size() + 1));
            }
            const auto event = eventFromText(entry.value);
            if (!event) {
                return fail(entry,
                            "'" + std::string(entry.value) +
                                "' is not an event ('KEY down', 'KEY up', 'N ms', 'KEY up after N ms')");
            }
            macro.macro.events.push_back(*event);
        } else {
            return fail(entry, "unknown name '" + std::string(entry.key) +
                                   "' in a macro (it takes slot, repeat, count and events 1 to 80)");
        }
    }
    // A slot and at least one event are required; repeat and count may be left at the Macro
    // defaults.
    if (macro.slot < 0) {
        return fail(section.line, section.text, "the macro has no slot");
    }
    if (macro.macro.events.empty()) {
        return fail(section.line, section.text, "the macro has no events");
    }
    // Checked after all entries, because repeat and count may come in either order.
    if (!checkRepeatCount(section, macro.macro)) {
        return false;
    }
    m_doc.macros.push_back(std::move(macro));
    return true;
}

bool Reader::checkRepeatCount(const Section& section, const Macro& macro) {
    // A macro repeated while held is written with count 0; one played a number of times plays at
    // least once, as the macro editor takes it.
    if (macro.loopMode != MacroLoopMode::Count || macro.loopCount >= kMacroMinLoopCount) {
        return true;
    }
    // The error points at the count line when there is one, otherwise at the section header.
    const Entry* count = entryNamed(section, "count");
    return count != nullptr ? fail(*count, kRepeatCountRange)
                            : fail(section.line, section.text, kRepeatCountRange);
}

bool Reader::checkMacroKeys() {
    for (const auto& [entry, key] : m_macroKeys) {
        // keyFunctionFromText accepted the value as a macro, so after trimming the first six
        // characters are its "macro:" prefix; the rest, trimmed again, is the name.
        const std::string_view name = withoutBlanks(withoutBlanks(entry.value).substr(6));
        const auto macro = std::find_if(m_doc.macros.begin(), m_doc.macros.end(),
                                        [&](const ProfileMacro& m) { return m.name == name; });
        // Names compare exactly with the section names.
        if (macro == m_doc.macros.end()) {
            return fail(entry, "no [macro " + std::string(name) + "] section in the file");
        }
        // The key gets the slot's code, 129 + slot, directly and without the scratch store;
        // several keys may play one macro.
        m_doc.record.keys[static_cast<std::size_t>(key)] =
            static_cast<KeyAssignment>(kFirstMacroCode + macro->slot);
    }
    return true;
}

} // namespace

// Accepts a relative path of non-empty parts below the macro library: no leading '/', no backslash
// or NUL, and no part that is empty, "." or "..".
std::string macroNameProblem(std::string_view name) {
    if (name.empty()) {
        return "the macro has no name";
    }
    if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return "the macro name '" + std::string(name) + "' is not a path inside the macro library";
    }
    std::size_t start = 0;
    // `start <= size` also checks the part after a trailing '/': for "a/", start reaches 2, which
    // equals the size, and finds the empty last part. For "a/b" the parts are "a" and "b", then
    // start becomes 4 and the loop ends.
    while (start <= name.size()) {
        // With no further '/', npos becomes the end of the name.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return "the macro name '" + std::string(name) + "' leaves the macro library or has an empty part";
        }
        start = end + 1;
    }
    return "";
}

std::string profileText(const ProfileDocument& document) {
    const ProfileConfig& record = document.record;
    const LightSettings& light = record.light;
    const LightInEffect effect = lightInEffect(light);
    // [lighting] and [game] give every field. [keys] and [colours] list only non-zero entries,
    // which the reader's zeroed record reads back as 0.
    std::string text = "# Keyboard profile: lighting, game mode, keys, game colours and macros.\n";

    text += "\n[lighting]\n";
    // A stored mode outside the list is written as the mode in effect.
    const int mode = lightModeRow(light.lampMode) != nullptr ? light.lampMode : effect.row->mode;
    text += "mode = " + wordOr(lightModeWord(mode), mode) + "\n";
    // "none" only for a mode without a speed, as for the colour below.
    const bool speedAsStored =
        validLevel(light.speed, true) && (light.speed != kNoLightValue || !effect.hasSpeed());
    text += "speed = " + lightValueText(speedAsStored ? light.speed : effect.speed, LightValue::Speed) + "\n";
    // Brightness is chosen the same way, without none.
    text += "brightness = " +
            lightValueText(validLevel(light.brightness, false) ? light.brightness : effect.brightness,
                           LightValue::Brightness) +
            "\n";
    // "none" only for a mode that takes no colour (what the reader takes back); any other value
    // outside the presets as the colour the keyboard lights in.
    const std::int32_t colour = (light.colorIndex >= 0 && light.colorIndex < kLightColourCount) ||
                                        (light.colorIndex == kNoLightValue && !effect.hasColour())
                                    ? light.colorIndex
                                    : effect.colorIndex;
    text += "colour = " + (colour == kNoLightValue ? std::string("none") : colourPresetWord(colour)) + "\n";
    text += "light-colour = " + colourToText(light.lightColor) + "\n";

    text += "\n[game]\n";
    text += std::string("mode = ") + (light.gameMode != 0 ? "on" : "off") + "\n";
    // A preset outside 0..3 is written as 0, the row the list shows.
    const int preset = light.gamePreset >= 0 && light.gamePreset < kGamePresetCount ? light.gamePreset : 0;
    text += "preset = " + wordOr(gamePresetWord(preset), preset) + "\n";
    text += "key-colour = " + colourToText(light.gameKeyColor) + "\n";
    text += "background-colour = " + colourToText(light.gameBackColor) + "\n";

    // Maps each slot index to its macro name, so a key's macro code can be written as
    // "macro:NAME".
    std::array<std::string, kMacroSlotCount> slotNames;
    for (const ProfileMacro& macro : document.macros) {
        slotNames[static_cast<std::size_t>(macro.slot)] = macro.name;
    }
    text += "\n[keys]\n";
    for (int key = 0; key < kProfileKeyCount; ++key) {
        const KeyAssignment value = record.keys[static_cast<std::size_t>(key)];
        if (value == 0) {
            continue;
        }
        // The codes of the five slots give slot 0..4. Any other value finds no name, and
        // keyFunctionText writes it by its own rules.
        const int slot = value - kFirstMacroCode;
        const std::string macroName =
            slot >= 0 && slot < kMacroSlotCount ? slotNames[static_cast<std::size_t>(slot)] : "";
        // keyWord gives the label only when no other key shares it, otherwise "keyN"; keyFromName
        // takes both back.
        text += keyWord(key) + " = " + keyFunctionText(value, macroName) + "\n";
    }

    text += "\n[colours]\n";
    for (int key = 0; key < kKeyColorCount; ++key) {
        if (const std::uint32_t value = record.keyColors[static_cast<std::size_t>(key)]; value != 0) {
            text += keyWord(key) + " = " + colourToText(value) + "\n";
        }
    }

    for (const ProfileMacro& macro : document.macros) {
        text += "\n[macro " + macro.name + "]\n";
        // The slot is written 1-based, as readMacro reads it.
        text += "slot = " + std::to_string(macro.slot + 1) + "\n";
        text += "repeat = " + repeatText(macro.macro.loopMode) + "\n";
        text += "count = " + std::to_string(macro.macro.loopCount) + "\n";
        for (std::size_t i = 0; i < macro.macro.events.size(); ++i) {
            // Events are numbered from 1 in order, the only numbering readMacro accepts.
            text += std::to_string(i + 1) + " = " + eventLine(macro.macro.events[i]) + "\n";
        }
    }
    return text;
}

bool readProfileText(std::string_view text, ProfileDocument& document, ProfileTextError& error) {
    // A fresh Reader for each text, so no macro keys or scratch-store state carry over between
    // reads.
    return Reader(document, error).read(text);
}

} // namespace qx
