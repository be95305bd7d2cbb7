/*
 * Prints the contents of a profile and of a macro as plain text. printProfile calls four private
 * printers in turn: key assignments, macro slots, lighting with game mode, then game key colours.
 * Keys are named from the key table and usages from the key namer, each falling back to a number
 * when no name exists. assignmentText decodes a stored assignment into words and is also used
 * outside this file.
 */
#include "ProfileReport.h"

#include "core/keyboard/KeyNamer.h"
#include "core/keyboard/KeyTable.h"
#include "core/keyboard/ScanCodeMap.h"
#include "core/profile/KeyFunctionCodec.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileNames.h"

namespace qxkb {

namespace {

// A usage with no name comes out as hex, for example "usage 0x05".
std::string usageText(std::uint8_t usage) {
    std::string name = qx::keyNameFromUsage(usage);
    if (name.empty()) {
        char text[16];
        std::snprintf(text, sizeof text, "usage 0x%02X", usage);
        name = text;
    }
    return name;
}

// An index beyond the key table comes out as "key N".
std::string keyText(std::size_t key) {
    if (key < qx::keyTable().size()) {
        return std::string(qx::keyTable()[key].nameView());
    }
    return "key " + std::to_string(key);
}

// Only keys whose assignment has text are listed, each with its raw value in hex; an empty list
// prints the single fallback line.
void printAssignments(std::FILE* out, const qx::ProfileConfig& profile) {
    std::fprintf(out, "Key assignments:\n");
    bool any = false;
    for (std::size_t key = 0; key < profile.keys.size(); ++key) {
        const std::string text = assignmentText(profile.keys[key]);
        if (!text.empty()) {
            std::fprintf(out, "  %-4zu %-12s -> %s (0x%04X)\n", key, keyText(key).c_str(), text.c_str(),
                         profile.keys[key]);
            any = true;
        }
    }
    if (!any) {
        std::fprintf(out, "  every key keeps its own function\n");
    }
}

// Slots are shown counting from 1, matching "macro slot N" in assignmentText.
void printSlots(std::FILE* out, const qx::ProfileConfig& profile) {
    std::fprintf(out, "Macro slots:\n");
    for (std::size_t slot = 0; slot < profile.macroSlots.size(); ++slot) {
        const qx::MacroSlot& entry = profile.macroSlots[slot];
        const std::string path(entry.pathView());
        std::fprintf(out, "  %zu  %s\n", slot + 1, entry.used() ? path.c_str() : "free");
    }
}

/// "VALUE", or "VALUE (stored STORED)" where the record holds another value than the one in effect.
std::string inEffect(const std::string& value, const std::string& stored) {
    // For example value "5" and stored "3" give "5 (stored 3)"; equal texts give the value alone.
    return value == stored ? value : value + " (stored " + stored + ")";
}

std::string valueInEffect(std::int32_t value, std::int32_t stored, qx::LightValue which) {
    return inEffect(qx::lightValueText(value, which), qx::lightValueText(stored, which));
}

/// The lighting as an apply sends it (what the window shows), each stored value that differs
/// named beside it: a record never set, or a foreign file, may hold values the keyboard never gets.
void printLighting(std::FILE* out, const qx::LightSettings& light) {
    // The row in effect is found by its offset from the start of the light mode list, so it can be
    // set beside the stored lampMode.
    const qx::LightInEffect sent = qx::lightInEffect(light);
    const int row = static_cast<int>(sent.row - qx::lightModeList().data());
    std::fprintf(out, "Lighting:\n");
    std::fprintf(out, "  mode %s, speed %s, brightness %s, colour number %s, light colour %s\n",
                 (std::to_string(row) + " (" + qx::lightModeWord(row) + ")" +
                  (light.lampMode == row ? "" : " (stored " + std::to_string(light.lampMode) + ")"))
                     .c_str(),
                 valueInEffect(sent.speed, light.speed, qx::LightValue::Speed).c_str(),
                 valueInEffect(sent.brightness, light.brightness, qx::LightValue::Brightness).c_str(),
                 valueInEffect(sent.colorIndex, light.colorIndex, qx::LightValue::ColourNumber).c_str(),
                 sent.hasColour()
                     ? inEffect(qx::colourToText(sent.colour()), qx::colourToText(light.lightColor)).c_str()
                     : "none");
    std::fprintf(out, "Game mode: %s (preset %d, key colour %s, background colour %s)\n",
                 light.gameMode != 0 ? "on" : "off", light.gamePreset,
                 qx::colourToText(light.gameKeyColor).c_str(), qx::colourToText(light.gameBackColor).c_str());
}

// Only keys with a non-zero colour are listed.
void printGameColours(std::FILE* out, const qx::ProfileConfig& profile) {
    std::fprintf(out, "Game colours:\n");
    bool any = false;
    for (std::size_t key = 0; key < profile.keyColors.size(); ++key) {
        if (profile.keyColors[key] != 0) {
            std::fprintf(out, "  %-4zu %-12s %s\n", key, keyText(key).c_str(),
                         qx::colourToText(profile.keyColors[key]).c_str());
            any = true;
        }
    }
    if (!any) {
        std::fprintf(out, "  none\n");
    }
}

} // namespace

// Own gives an empty text, which makes printAssignments skip the key; macro slots are shown
// counting from 1. Key and Combination fall through to build the text from usages.
std::string assignmentText(qx::KeyAssignment assignment) {
    const qx::KeyFunction function = qx::decodeKeyFunction(assignment);
    switch (function.kind) {
    case qx::KeyFunctionKind::Own:
        return "";
    case qx::KeyFunctionKind::Macro:
        return "macro slot " + std::to_string(function.macroSlot + 1);
    case qx::KeyFunctionKind::MacroNoSlot:
        return "macro without a slot";
    case qx::KeyFunctionKind::Multimedia:
        return qx::kMultimediaFunctions[static_cast<std::size_t>(function.multimediaRow)].word;
    case qx::KeyFunctionKind::Key:
    case qx::KeyFunctionKind::Combination:
        break;
    }
    // A pair by its own name, then the key held with it: "Ctrl+Alt + Delete".
    const qx::ModifierPair* pair = qx::modifierPairOf(function.modifierPair);
    // A known pair stands for the first two usages, so the loop starts at 2; otherwise the first
    // usage is named and the loop starts at 1. With a pair and usageCount 3 the text is the pair's
    // name, " + " and the third usage.
    std::string text = pair != nullptr ? pair->name : usageText(function.usages[0]);
    for (int i = pair != nullptr ? 2 : 1; i < function.usageCount; ++i) {
        text += " + " + usageText(function.usages[static_cast<std::size_t>(i)]);
    }
    return text;
}

void printProfile(std::FILE* out, const qx::ProfileConfig& profile) {
    printAssignments(out, profile);
    printSlots(out, profile);
    printLighting(out, profile.light);
    printGameColours(out, profile);
}

// The counter counts key events only and is checked at the top of the loop, so once
// kMacroMaxKeyEvents keys are printed every later event, pauses included, is dropped. One event
// may print both a pause and a key.
void printMacro(std::FILE* out, const qx::Macro& macro) {
    switch (macro.loopMode) {
    case qx::MacroLoopMode::UntilReleased:
        std::fprintf(out, "Repeat: while the key is held\n");
        break;
    case qx::MacroLoopMode::Count:
        std::fprintf(out, "Repeat: %u time%s\n", macro.loopCount, macro.loopCount == 1 ? "" : "s");
        break;
    default:
        std::fprintf(out, "Repeat: unknown mode %u\n", static_cast<unsigned>(macro.loopMode));
        break;
    }
    std::fprintf(out, "Events:\n");
    int keys = 0;
    for (const qx::MacroEvent& event : macro.events) {
        if (keys == qx::kMacroMaxKeyEvents) {
            break;
        }
        if (event.delay() != 0) {
            std::fprintf(out, "  %d ms\n", event.delay());
        }
        if (!event.isDelay()) {
            std::fprintf(out, "  %s %s\n", usageText(event.usage).c_str(), event.pressed() ? "down" : "up");
            ++keys;
        }
    }
    if (macro.events.empty()) {
        std::fprintf(out, "  none\n");
    }
}

} // namespace qxkb
