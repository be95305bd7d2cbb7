/*
 * Converts between the words a user types or a file holds and the profile's values: light mode
 * rows, colour numbers, game presets, multimedia codes, colours, key numbers, HID usages and whole
 * key functions. The readers (the FromName and FromText functions) trim blanks, match letters
 * without regard to case, and return nullopt, or false with the reason in `why`. The writers (the
 * Word and Text functions) produce what those readers take back, falling back to a number or a raw
 * code when a name would not read back to the same value. List words come from the English texts
 * through nameWord, so the window's language does not change what files hold.
 */
#include "core/profile/ProfileNames.h"

#include "core/i18n/Language.h"
#include "core/keyboard/KeyNamer.h"
#include "core/keyboard/KeyTable.h"
#include "core/keyboard/LinuxKeyCodes.h"
#include "core/keyboard/ScanCodeMap.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/KeyFunctionCodec.h"
#include "core/profile/LightModeList.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace qx {

namespace {

/// What comes before a key number written as such ("key16"), so that it is never taken for a label.
constexpr std::string_view kKeyNumberPrefix = "key";

// Lowers ASCII letters only; every other byte, including those of UTF-8 text, passes through
// unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lengths must match exactly, so "ctrl" does not match "ctrl " and callers trim blanks before
// comparing.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The range check happens in wholeNumber on the long, so the cast to int cannot overflow for int
// bounds.
std::optional<int> numberOf(std::string_view text, int first, int last) {
    const auto number = wholeNumber(text, first, last);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// A text key with no English text gives an empty word, which findWord never matches, because it
// refuses an empty typed word.
std::string englishWord(const char* textKey) {
    return nameWord(englishText(textKey));
}

/// The first of `count` entries whose word is `text`'s, or whose number `text` is.
template <typename WordOf> std::optional<int> findWord(std::string_view text, int count, WordOf wordOf) {
    // A number is tried first, so "3" picks row 3 while count is above 3, whatever the entries'
    // words are.
    text = withoutBlanks(text);
    if (const auto number = numberOf(text, 0, count - 1)) {
        return number;
    }
    const std::string word = nameWord(text);
    for (int i = 0; i < count; ++i) {
        // Text made only of separators, such as "--", gives an empty word and finds nothing rather
        // than an entry whose word is empty.
        if (!word.empty() && wordOf(i) == word) {
            return i;
        }
    }
    return std::nullopt;
}

/// Names of keys on the Keyboard page: the fixed English names (what files are written with),
/// then the names of the user's layout and a few common spellings, for typing.
struct UsageName {
    std::string name;
    std::uint8_t usage;
};

const std::vector<UsageName>& usageNames() {
    // Built once, on first use, and shared by usagesOfCombination and usageFromName.
    static const std::vector<UsageName> names = [] {
        std::vector<UsageName> list;
        const KeyNamer fixed = KeyNamer::withoutKeymap();
        // Usage 0 is skipped, and so is any usage whose key word does not map back to itself, so
        // every listed name reads back to one usage that round-trips.
        for (int usage = 1; usage < 256; ++usage) {
            const std::uint32_t keyWord = keyWordFromUsage(static_cast<std::uint8_t>(usage));
            if (keyWord == 0 || usageFromKeyWord(keyWord) != usage) {
                continue;
            }
            // The fixed English name comes first for each usage, then the name from the user's
            // layout; an empty name is skipped and a name may appear twice.
            for (const std::string& name : {fixed.nameFromKeyWord(keyWord), keyNameFromUsage(usage)}) {
                if (!name.empty()) {
                    list.push_back({name, static_cast<std::uint8_t>(usage)});
                }
            }
        }
        for (const char* alias : {"Win", "Super", "Left Ctrl", "Left Shift", "Left Alt"}) {
            const std::string_view name = alias;
            // Chosen by the alias's ending: "Win" and "Super" match none of the three and fall
            // through to the left Win usage.
            const std::uint8_t usage = name.ends_with("Ctrl")    ? kUsageLeftCtrl
                                       : name.ends_with("Shift") ? kUsageLeftShift
                                       : name.ends_with("Alt")   ? kUsageLeftAlt
                                                                 : kUsageLeftWin;
            list.push_back({alias, usage});
        }
        // Longest first, so "Num +" is found before "Num" would leave a '+' behind.
        std::stable_sort(list.begin(), list.end(), [](const UsageName& a, const UsageName& b) {
            return a.name.size() > b.name.size();
        });
        return list;
    }();
    return names;
}

// Gives the first listed Linux key with a virtual key for this usage, or 0 when there is none;
// keyFunctionFromText fills virtualKeys from it.
std::uint32_t virtualKeyOfUsage(std::uint8_t usage) {
    for (const LinuxKey& key : linuxKeys()) {
        if (key.virtualKey != 0 && usageFromKeyWord(key.keyWord) == usage) {
            return key.virtualKey;
        }
    }
    return 0;
}

/// Splits "Ctrl + Shift+A" into usages; the longest known name wins at each place.
bool usagesOfCombination(std::string_view text, std::vector<std::uint8_t>& usages, std::string& why) {
    // `at` walks through text one key name at a time. Each pass consumes a name and then its '+'.
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        bool found = false;
        for (const UsageName& candidate : usageNames()) {
            const std::string_view rest = text.substr(at);
            // Compares only the first candidate.name.size() characters of the rest, so "Ctrl+A"
            // matches "Ctrl" even though more follows.
            if (rest.size() < candidate.name.size() ||
                !sameText(rest.substr(0, candidate.name.size()), candidate.name)) {
                continue;
            }
            const std::string_view after = withoutBlanks(rest.substr(candidate.name.size()));
            // A match counts only when the end or a '+' follows, so "Tabx" is refused for "Tab",
            // and "A" is not taken from "Ab".
            if (!after.empty() && after.front() != '+') {
                continue;
            }
            usages.push_back(candidate.usage);
            // keyFunctionFromText trims the text before calling, so `after` is a suffix of it.
            // Example: in "Ctrl + A" after is "+ A", so at = 8 - 3 = 5, the '+'.
            at = text.size() - after.size();
            found = true;
            break;
        }
        if (!found) {
            const std::string_view rest = withoutBlanks(text.substr(at));
            // The "usage 0xNN" form that usageWord writes for usages without a name; it runs up to
            // the next '+' or the end.
            if (rest.starts_with("usage ")) {
                const std::size_t plus = rest.find('+');
                if (const auto usage = usageFromName(rest.substr(0, plus))) {
                    usages.push_back(*usage);
                    // `plus` counts from rest's start, which lies at text.size() - rest.size() in
                    // text. With no '+', the whole rest is consumed.
                    at = plus == std::string_view::npos ? text.size() : text.size() - rest.size() + plus;
                    found = true;
                }
            }
        }
        if (!found) {
            why = "'" + std::string(withoutBlanks(text.substr(at))) + "' does not start with a key name";
            return false;
        }
        // Reaching the end right after a name completes the combination.
        if (at >= text.size()) {
            return true;
        }
        // Blanks after the '+' are skipped at the top of the loop; a trailing "Ctrl+" is refused
        // just below.
        ++at; // the '+'
        if (at >= text.size()) {
            why = "a key name is missing after the last '+'";
            return false;
        }
    }
}

} // namespace

// Only spaces and tabs count as blanks here, not newlines.
std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars takes a leading '-' but not '+' or blanks. The whole text must be consumed, and an
// empty text fails.
std::optional<long> wholeNumber(std::string_view text, long first, long last) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < first || value > last) {
        return std::nullopt;
    }
    return value;
}

// Example: "Colour Wave (2)" gives "colour-wave-2". Leading separators are dropped, a run of them
// becomes one '-', and trailing ones leave nothing, since a '-' is written only before a following
// character.
std::string nameWord(std::string_view text) {
    std::string word;
    bool gap = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '/' || c == '(' || c == ')') {
            gap = !word.empty();
            continue;
        }
        if (gap) {
            word += '-';
            gap = false;
        }
        word += lower(c);
    }
    return word;
}

std::optional<int> lightModeFromName(std::string_view text) {
    return findWord(text, kLightModeCount, lightModeWord);
}

std::string englishText(const char* textKey) {
    const std::string text = lookupTextOf(kEnglishLanguage, textKey);
    // A key with no English text gives an empty string instead of the missing-text marker.
    return text == kMissingText ? std::string() : text;
}

std::string lightModeWord(int row) {
    const LightModeRow* mode = lightModeRow(row);
    // A row with no LightModeRow gives an empty word.
    return mode == nullptr ? std::string() : englishWord(mode->textKey);
}

std::optional<int> colourPresetFromName(std::string_view text) {
    return findWord(text, kLightColourCount, colourPresetWord);
}

std::string colourPresetWord(int preset) {
    return lightColourWord(preset);
}

std::optional<int> gamePresetFromName(std::string_view text) {
    return findWord(text, kGamePresetCount, gamePresetWord);
}

std::string gamePresetWord(int row) {
    return row >= 0 && row < kGamePresetCount
               ? englishWord(gamePresetList()[static_cast<std::size_t>(row)].textKey)
               : "";
}

// Unlike findWord, no number form is taken: only a multimedia function's word.
std::optional<std::uint8_t> multimediaFromName(std::string_view text) {
    const std::string word = nameWord(text);
    for (const MultimediaFunction& function : kMultimediaFunctions) {
        if (word == function.word) {
            return function.code;
        }
    }
    return std::nullopt;
}

std::string multimediaWord(std::uint8_t code) {
    const int row = multimediaRowOf(code);
    // An unknown code, for which multimediaRowOf is negative, gives an empty word.
    return row < 0 ? "" : kMultimediaFunctions[static_cast<std::size_t>(row)].word;
}

std::optional<std::uint32_t> colourFromText(std::string_view text) {
    text = withoutBlanks(text);
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    // After an optional '#', exactly six hex digits are required. This makes the unchecked
    // from_chars below always succeed.
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f');
        })) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
    // #RRGGBB on the web, 0x00BBGGRR in the profile.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::string colourToText(std::uint32_t colour) {
    char text[8];
    // The inverse of colourFromText: 0x000080FF becomes "#FF8000". Seven characters and the NUL
    // fill the buffer exactly; the top byte is ignored.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string lightValueText(std::int32_t value, LightValue which) {
    // kNoLightValue reads "none" for speed and colour number, but brightness is printed as its
    // number. A 0 reads "unset" except for a colour number, where 0 is a valid number.
    if (value == kNoLightValue && which != LightValue::Brightness) {
        return "none";
    }
    return value == 0 && which != LightValue::ColourNumber ? "unset" : std::to_string(value);
}

std::optional<int> keyFromName(std::string_view text, std::string& why, bool withColourOnlyKeys) {
    text = withoutBlanks(text);
    // withColourOnlyKeys widens the number range to the colour table's keys, 0..kKeyColorCount-1,
    // beyond the kKeyCount keys that have functions.
    const int last = withColourOnlyKeys ? kKeyColorCount - 1 : kKeyCount - 1;
    // "key16" is always a number: no label starts with "key".
    if (text.size() > kKeyNumberPrefix.size() &&
        sameText(text.substr(0, kKeyNumberPrefix.size()), kKeyNumberPrefix)) {
        // "key" followed by something that is not an in-range number, such as "keypad", falls
        // through to the label search. "key" alone never enters here, because the text must be
        // longer than the prefix.
        if (const auto number = numberOf(withoutBlanks(text.substr(kKeyNumberPrefix.size())), 0, last)) {
            return number;
        }
    }
    // A label before a bare number: "1" is the key labelled 1, not key number 1 (F1).
    std::vector<int> found;
    for (const KeyEntry& entry : keyTable()) {
        if (sameText(entry.nameView(), text)) {
            found.push_back(entry.index);
        }
    }
    if (found.size() == 1) {
        return found.front();
    }
    if (found.size() > 1) {
        // Only the first two matching keys are named, each with the "keyN" form that removes the
        // ambiguity.
        why = "'" + std::string(text) + "' is the label of keys " + std::to_string(found[0]) + " and " +
              std::to_string(found[1]) + ": give the key's number, " + keyNumberWord(found[0]) + " or " +
              keyNumberWord(found[1]);
        return std::nullopt;
    }
    if (const auto number = numberOf(text, 0, last)) {
        return number;
    }
    why = "no key is called '" + std::string(text) + "' (give a key's label or its number, " +
          keyNumberWord(0) + " to " + keyNumberWord(last) + ")";
    return std::nullopt;
}

std::string keyNumberWord(int key) {
    return std::string(kKeyNumberPrefix) + std::to_string(key);
}

std::string keyWord(int key) {
    // Out-of-range keys have no table entry, so only their number form is given.
    if (key < 0 || key >= kKeyCount) {
        return keyNumberWord(key);
    }
    const std::string_view name = keyTable()[static_cast<std::size_t>(key)].nameView();
    std::string why;
    const auto back = keyFromName(name, why);
    // The label is used only when keyFromName reads it back as this very key. A label shared by
    // two keys, or one clashing with a number, is written as "keyN".
    return back && *back == key ? std::string(name) : keyNumberWord(key);
}

std::vector<std::string> wordsOf(std::string_view list) {
    std::vector<std::string> words;
    // Fills `words` from a word function for rows 0..count-1. An unknown list name leaves the
    // result empty.
    const auto collect = [&](int count, std::string (*wordOf)(int)) {
        for (int i = 0; i < count; ++i) {
            words.push_back(wordOf(i));
        }
    };
    if (list == "modes") {
        collect(kLightModeCount, lightModeWord);
    } else if (list == "colours") {
        collect(kLightColourCount, colourPresetWord);
    } else if (list == "presets") {
        collect(kGamePresetCount, gamePresetWord);
    } else if (list == "media") {
        for (const MultimediaFunction& function : kMultimediaFunctions) {
            words.emplace_back(function.word);
        }
    } else if (list == "keys") {
        collect(kKeyCount, keyWord);
    }
    return words;
}

std::vector<std::string> windowNamesOf(std::string_view list, std::string_view code) {
    std::vector<const char*> keys;
    // Names in the given language for the window's lists. "colours" and "keys" are not handled
    // here and give an empty list.
    if (list == "modes") {
        for (int row = 0; row < kLightModeCount; ++row) {
            keys.push_back(lightModeRow(row)->textKey);
        }
    } else if (list == "presets") {
        for (const GamePresetRow& preset : gamePresetList()) {
            keys.push_back(preset.textKey);
        }
    } else if (list == "media") {
        for (const MultimediaFunction& function : kMultimediaFunctions) {
            keys.push_back(function.textKey);
        }
    }
    std::vector<std::string> names;
    for (const char* key : keys) {
        names.push_back(lookupTextOf(code, key));
    }
    return names;
}

std::string usageWord(std::uint8_t usage) {
    // The namer without a keymap is built once. It gives the fixed English names that files are
    // written with.
    static const KeyNamer fixed = KeyNamer::withoutKeymap();
    const std::uint32_t keyWord = keyWordFromUsage(usage);
    if (keyWord != 0 && usageFromKeyWord(keyWord) == usage && !fixed.nameFromKeyWord(keyWord).empty()) {
        return fixed.nameFromKeyWord(keyWord);
    }
    char text[16];
    // A usage without a name becomes "usage 0xNN", which usageFromName and usagesOfCombination
    // read back.
    std::snprintf(text, sizeof text, "usage 0x%02X", usage);
    return text;
}

std::optional<std::uint8_t> usageFromName(std::string_view text) {
    text = withoutBlanks(text);
    if (text.starts_with("usage 0x") || text.starts_with("usage 0X")) {
        const std::string_view hex = text.substr(8);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // The hex must be consumed whole and lie in 1..255, since usage 0 is no key.
        if (error == std::errc() && end == hex.data() + hex.size() && value > 0 && value < 256) {
            return static_cast<std::uint8_t>(value);
        }
        return std::nullopt;
    }
    // Names match without regard to case; in the longest-first order the first hit is the lowest
    // usage of that length.
    for (const UsageName& candidate : usageNames()) {
        if (sameText(candidate.name, text)) {
            return candidate.usage;
        }
    }
    return std::nullopt;
}

std::optional<KeyAssignment> rawAssignmentFromText(std::string_view text) {
    text = withoutBlanks(text);
    // Exactly "code:0x" and four hex digits, eleven characters in all, as keyFunctionText writes
    // raw codes. Four digits always fit the cast.
    if (!text.starts_with("code:0x") || text.size() != 11) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + 7, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return static_cast<KeyAssignment>(value);
}

bool keyFunctionFromText(std::string_view text, KeyFunctionResult& result, std::string& why) {
    // The result is reset first, so a refused text leaves a default result. The "macro:" and
    // "media:" prefixes are matched with case, unlike "default".
    result = KeyFunctionResult();
    text = withoutBlanks(text);
    if (sameText(text, "default")) {
        result.mode = KeyFunctionMode::Reset;
        return true;
    }
    if (text.starts_with("macro:")) {
        result.mode = KeyFunctionMode::Macro;
        result.macroPath = std::string(withoutBlanks(text.substr(6)));
        if (result.macroPath.empty()) {
            why = "macro: needs the macro's path";
            return false;
        }
        return true;
    }
    if (text.starts_with("media:")) {
        const auto code = multimediaFromName(text.substr(6));
        if (!code) {
            why = "no multimedia function is called '" + std::string(text.substr(6)) + "'";
            return false;
        }
        result.mode = KeyFunctionMode::Multimedia;
        result.keyCount = 1;
        result.keyData[0] = *code;
        return true;
    }
    std::vector<std::uint8_t> usages;
    if (!usagesOfCombination(text, usages, why)) {
        return false;
    }
    // Checked after splitting, so the count refusal comes only after every name was found.
    if (usages.size() > 3) {
        why = "a key can send at most three keys at once";
        return false;
    }
    result.mode = KeyFunctionMode::Combination;
    result.keyCount = static_cast<std::int32_t>(usages.size());
    for (std::size_t i = 0; i < usages.size(); ++i) {
        result.keyData[i] = keyWordFromUsage(usages[i]);
        result.virtualKeys[i] = virtualKeyOfUsage(usages[i]);
        // A usage without a key word cannot be put on the keyboard. The virtual key is filled
        // first but not checked here.
        if (result.keyData[i] == 0) {
            why = "the keyboard cannot send " + usageWord(usages[i]);
            return false;
        }
    }
    // With three keys, the first two must form a modifier pair code; two keys have no such rule.
    if (usages.size() == 3 && modifierPairCode(result.virtualKeys[0], result.virtualKeys[1]) == 0) {
        why = "of three keys the first two must be two different modifiers (Ctrl, Shift, Alt, Win)";
        return false;
    }
    return true;
}

std::string keyFunctionText(KeyAssignment assignment, const std::string& macroName) {
    // The writer that keyFunctionFromText reads back. Anything it cannot name becomes the
    // "code:0xNNNN" form rawAssignmentFromText reads.
    const KeyFunction function = decodeKeyFunction(assignment);
    char raw[16];
    std::snprintf(raw, sizeof raw, "code:0x%04X", assignment);
    switch (function.kind) {
    case KeyFunctionKind::Own:
        return "default";
    case KeyFunctionKind::Macro:
        // A macro whose file name is not known is written as its raw code.
        return macroName.empty() ? std::string(raw) : "macro:" + macroName;
    case KeyFunctionKind::Multimedia:
        return "media:" +
               std::string(kMultimediaFunctions[static_cast<std::size_t>(function.multimediaRow)].word);
    case KeyFunctionKind::Key:
    case KeyFunctionKind::Combination:
        break;
    case KeyFunctionKind::MacroNoSlot:
        return raw;
    }
    // The reader makes a pair code only of three keys: a pair alone is written as its code.
    if (function.modifierPair != 0 && function.usageCount < 3) {
        return raw;
    }
    std::array<std::uint8_t, 3> usages = function.usages;
    // A pair's modifiers in usage order (Ctrl, Shift, Alt, Win), as files have always had them.
    if (function.modifierPair != 0 && usages[0] > usages[1]) {
        std::swap(usages[0], usages[1]);
    }
    std::string text;
    for (int i = 0; i < function.usageCount; ++i) {
        const std::uint8_t usage = usages[static_cast<std::size_t>(i)];
        // Every usage must read back through its own name and have a key word, otherwise the whole
        // function is written raw.
        if (usageFromName(usageWord(usage)) != usage || keyWordFromUsage(usage) == 0) {
            return raw; // a usage no name takes back
        }
        text += (i == 0 ? "" : "+") + usageWord(usage);
    }
    return text;
}

} // namespace qx
