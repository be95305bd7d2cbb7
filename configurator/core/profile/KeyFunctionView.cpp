/*
 * Reads back what one key of a profile does by decoding its assignment word through the codec and
 * turning the result into the dialog's mode with its data. keyFunctionText builds on that view to
 * give a spoken description of the key in the current language.
 */
#include "core/profile/KeyFunctionView.h"

#include "core/i18n/Language.h"
#include "core/keyboard/KeyNamer.h"
#include "core/profile/KeyFunctionCodec.h"

#include <filesystem>

namespace qx {

KeyFunctionView keyFunctionOf(const ProfileConfig& profile, int key) {
    KeyFunctionView view;
    // A key number outside 0..124 gives the default view, whose mode is None.
    if (key < 0 || key >= kProfileKeyCount) {
        return view;
    }
    const KeyFunction function = decodeKeyFunction(profile.keys[static_cast<std::size_t>(key)]);
    switch (function.kind) {
    case KeyFunctionKind::Macro:
        // A decoded macro code gives a slot of 0..4, so the index stays in range. A free slot
        // leaves the mode None.
        if (const MacroSlot& slot = profile.macroSlots[static_cast<std::size_t>(function.macroSlot)];
            slot.used()) {
            view.mode = KeyFunctionMode::Macro;
            view.macroPath = std::string(slot.pathView());
        }
        break;
    case KeyFunctionKind::Multimedia:
        view.mode = KeyFunctionMode::Multimedia;
        view.multimediaRow = function.multimediaRow;
        break;
    case KeyFunctionKind::Key:
    case KeyFunctionKind::Combination:
        view.mode = KeyFunctionMode::Combination;
        // Joins the key names in pressed order. A key gives one name, and a pair with a held key
        // gives three.
        for (int i = 0; i < function.usageCount; ++i) {
            view.combination +=
                (i == 0 ? "" : " + ") + keyNameFromUsage(function.usages[static_cast<std::size_t>(i)]);
        }
        break;
    case KeyFunctionKind::Own:
    case KeyFunctionKind::MacroNoSlot:
        break;
    }
    return view;
}

std::string keyFunctionText(const ProfileConfig& profile, int key) {
    const KeyFunctionView view = keyFunctionOf(profile, key);
    switch (view.mode) {
    case KeyFunctionMode::Combination:
        return view.combination;
    case KeyFunctionMode::Macro: {
        std::string text = lookupText("qx_a11y_keymacro");
        const std::string name = std::filesystem::path(view.macroPath).stem().string();
        // The language text marks where the file name goes with %1. A text without that marker
        // gets the name appended after a space.
        const auto place = text.find("%1");
        return place == std::string::npos ? text + ' ' + name : text.replace(place, 2, name);
    }
    case KeyFunctionMode::Multimedia:
        // The row comes from multimediaRowOf through the decoder, so it is never -1 here.
        return lookupText(kMultimediaFunctions[static_cast<std::size_t>(view.multimediaRow)].textKey);
    // None covers the key's own function, a free macro slot and a macro that got no slot, and all
    // of them read as the default text.
    default:
        return lookupText("qx_adv_str24");
    }
}

} // namespace qx
