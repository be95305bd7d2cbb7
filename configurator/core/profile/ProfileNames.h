#pragma once

// The words a person types or reads for what a profile holds: light modes, colour presets, game
// presets and multimedia functions by their English names, keys by the keyboard picture's labels,
// and a key's function as a combination ("Ctrl+Shift+A"), "media:NAME", "macro:PATH" or "default".
// The command line, its completion and the profile text file all go through these.
//
// A name is matched as a "word": lower case, every run of blanks and punctuation one '-', so
// "Play / Pause", "play-pause" and "PLAY pause" are the same name. Light modes and game presets are
// named by the English texts the window shows (Language/english.ini); colour presets and
// multimedia functions by the fixed words of their tables (LightModeList, KeyFunctionCodec).

#include "core/profile/KeyFunctionResult.h"
#include "core/profile/ProfileConfig.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// `text` without the blanks and tabs around it.
std::string_view withoutBlanks(std::string_view text);

/// The whole of `text` as a number from `first` to `last`; nothing for anything else.
std::optional<long> wholeNumber(std::string_view text, long first, long last);

/// `text` as a word: ASCII letters in lower case, digits and other bytes kept, every run of
/// blanks, '-', '_', '/', '(' and ')' one '-', none at either end.
std::string nameWord(std::string_view text);

/// The English text of a language key as the language file has it; empty when it has none.
std::string englishText(const char* textKey);

/// Light-mode row 0..18 by its number or English name; nothing for anything else.
std::optional<int> lightModeFromName(std::string_view text);
/// The word of a light-mode row ("breathing"); empty for a row outside the list.
std::string lightModeWord(int row);

/// Colour preset 0..6 of the colour board by its number or name (red, green, blue, cyan,
/// magenta, yellow, white).
std::optional<int> colourPresetFromName(std::string_view text);
std::string colourPresetWord(int preset);

/// Game preset row 0..3 by its number or English name ("moba").
std::optional<int> gamePresetFromName(std::string_view text);
std::string gamePresetWord(int row);

/// Multimedia code (0xF3..0xFE) by its word ("volume-up"); nothing for another name.
std::optional<std::uint8_t> multimediaFromName(std::string_view text);
/// The word of a multimedia code; empty when the code is none of the twelve.
std::string multimediaWord(std::uint8_t code);

/// A 0x00BBGGRR colour from "#RRGGBB" or "RRGGBB".
std::optional<std::uint32_t> colourFromText(std::string_view text);
/// "#RRGGBB" of a 0x00BBGGRR colour.
std::string colourToText(std::uint32_t colour);

/// A stored lighting value a text is written for; each has its own values that are no number.
enum class LightValue { Speed, Brightness, ColourNumber };
/// A stored lighting value as words: "none" for 255 where a mode may have none (speed, colour
/// number), "unset" for 0 where 0 is no step (speed and brightness of a record never set), any other
/// value as its number.
std::string lightValueText(std::int32_t value, LightValue which);

/// A key number of the profile from its picture label (case-insensitive, "Esc", "F5", "Pad7") or
/// its number (0..97, and 98..127 where `withColourOnlyKeys` is set: the colour entries button 17
/// also fills), written "key16" (any case, blanks allowed after "key"). A bare number is taken
/// where no label reads so: "1" is always the key labelled 1, "16" is key number 16. A label two
/// keys share ("Shift") names neither; `why` then says to use the number.
std::optional<int> keyFromName(std::string_view text, std::string& why, bool withColourOnlyKeys = false);
/// The label of a key when no other key has it, else keyNumberWord.
std::string keyWord(int key);
/// A key number as keyFromName takes it whatever the labels are: "key16".
std::string keyNumberWord(int key);

/// Every word the command line takes in a list (for completion): "modes", "colours", "presets",
/// "media", "keys". Empty for another list.
std::vector<std::string> wordsOf(std::string_view list);

/// The names the window shows for the rows of a list ("modes", "presets", "media") in language
/// `code`, in the order of wordsOf. Empty for another list.
std::vector<std::string> windowNamesOf(std::string_view list, std::string_view code);

/// What a key is to do, parsed from "default", "Ctrl+Shift+A" (up to three keys by the names the
/// key-function dialog shows, two of them modifiers when there are three), "media:NAME" or
/// "macro:PATH" (the path is given back as it stands). On false `why` says what is wrong.
bool keyFunctionFromText(std::string_view text, KeyFunctionResult& result, std::string& why);

/// The text of a stored key assignment that keyFunctionFromText takes back to the same value:
/// "default", a combination, "media:NAME"; a macro code as "macro:" + `macroName` of its slot.
/// A value no text stands for (a foreign file) is written as "code:0xNNNN", which the reader
/// also takes.
std::string keyFunctionText(KeyAssignment assignment, const std::string& macroName = {});

/// A stored value written as "code:0xNNNN"; nothing for another text.
std::optional<KeyAssignment> rawAssignmentFromText(std::string_view text);

/// The name of a key on the Keyboard page (a macro event, a combination key) the reader takes
/// back, "usage 0xNN" for a usage without a name; and the usage of such a name.
std::string usageWord(std::uint8_t usage);
std::optional<std::uint8_t> usageFromName(std::string_view text);

} // namespace qx
