#include "core/profile/KeyFunctionView.h"

#include "core/i18n/Language.h"
#include "core/keyboard/KeyNamer.h"
#include "core/profile/MultimediaFunctions.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace qx {

namespace {

/// Usages of the left modifiers, which name a modifier of a pair.
enum ModifierUsage : std::uint8_t { kCtrl = 0xE0, kShift, kAlt, kSuper };
constexpr std::uint8_t kFirstPairCode = 211;

/// The two modifiers of codes 211..216, in the order the codes name them.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 6> kModifierPairs{{
    {kCtrl, kAlt},
    {kCtrl, kShift},
    {kCtrl, kSuper},
    {kSuper, kShift},
    {kSuper, kAlt},
    {kShift, kAlt},
}};

std::string combinationText(std::uint8_t low, std::uint8_t high) {
    std::string text;
    const auto add = [&text](std::uint8_t usage) {
        if (!text.empty()) {
            text += " + ";
        }
        text += keyNameFromUsage(usage);
    };
    if (low >= kFirstPairCode && low < kFirstPairCode + kModifierPairs.size()) {
        const auto& [first, second] = kModifierPairs[low - kFirstPairCode];
        add(first);
        add(second);
    } else {
        add(low);
    }
    if (high != 0) {
        add(high);
    }
    return text;
}

} // namespace

KeyFunctionView keyFunctionOf(const ProfileConfig& profile, int key) {
    KeyFunctionView view;
    if (key < 0 || key >= kProfileKeyCount) {
        return view;
    }
    const KeyAssignment word = profile.keys[static_cast<std::size_t>(key)];
    const auto low = static_cast<std::uint8_t>(word & 0xFF);
    const auto high = static_cast<std::uint8_t>(word >> 8);
    if (word == 0) {
        return view;
    }
    if (word >= kFirstMacroCode && word < kFirstMacroCode + kMacroSlotCount) {
        const MacroSlot& slot = profile.macroSlots[word - kFirstMacroCode];
        if (slot.used()) {
            view.mode = KeyFunctionMode::Macro;
            view.macroPath = std::string(slot.pathView());
        }
        return view;
    }
    const auto media = std::find_if(kMultimediaFunctions.begin(), kMultimediaFunctions.end(),
                                    [low](const MultimediaFunction& f) { return f.code == low; });
    if (high == 0 && media != kMultimediaFunctions.end()) {
        view.mode = KeyFunctionMode::Multimedia;
        view.multimediaRow = static_cast<int>(media - kMultimediaFunctions.begin());
        return view;
    }
    view.mode = KeyFunctionMode::Combination;
    view.combination = combinationText(low, high);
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
        const auto place = text.find("%1");
        return place == std::string::npos ? text + ' ' + name : text.replace(place, 2, name);
    }
    case KeyFunctionMode::Multimedia:
        return lookupText(kMultimediaFunctions[static_cast<std::size_t>(view.multimediaRow)].textKey);
    default:
        return lookupText("qx_adv_str24");
    }
}

} // namespace qx
