/*
 * Builds display names for key words into a 512-slot table indexed by scan code and extended flag.
 * The constructor first writes the fixed English name of every catalogue row. It then compiles an
 * XKB keymap for the layout, falling back to "us", and overwrites the slots of keys that type a
 * visible character with that character in upper case. withoutKeymap stops after the first step.
 * keyNameFromKeyWord builds one namer from systemLayout on its first call and serves every later
 * call from it.
 */
#include "core/keyboard/KeyNamer.h"

#include "RegularFile.h"
#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/ScanCodeMap.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>
#include <xkbcommon/xkbcommon.h>

namespace qx {

namespace {

/// /etc/default/keyboard is a few lines; anything longer is not a keyboard setting file.
constexpr std::size_t kDefaultsFileLimit = 64 * 1024;

// Scan codes 0..255 fill slots 0..255 and extended ones fill 256..511. For example, scan code 0x53
// is slot 83 (Num Del) plain and slot 339 (Delete) extended.
std::size_t slotOf(std::uint8_t scan, bool extended) {
    return scan + (extended ? 256u : 0u);
}

struct XkbDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
template <typename T> using XkbPtr = std::unique_ptr<T, XkbDeleter>;

bool isKeypadSym(xkb_keysym_t sym) {
    return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_Equal;
}

/// The character a keysym types, upper case, as UTF-8; empty for keys that type nothing visible.
std::string characterOf(xkb_keysym_t sym) {
    const xkb_keysym_t upper = xkb_keysym_to_upper(sym);
    const std::uint32_t cp = xkb_keysym_to_utf32(upper);
    // xkb_keysym_to_utf32 gives 0 for keysyms without a character, so cp <= 0x20 drops those along
    // with control characters and space; the 0x7F..0x9F range drops DEL and the C1 controls.
    // Keypad keysyms are tested on the original sym, so keypad digits keep names such as "Num 7".
    if (cp <= 0x20 || (cp >= 0x7F && cp <= 0x9F) || isKeypadSym(sym)) {
        return {};
    }
    char buffer[8] = {};
    return xkb_keysym_to_utf8(upper, buffer, sizeof buffer) > 0 ? std::string(buffer) : std::string();
}

XkbPtr<xkb_keymap> compileKeymap(xkb_context* context, const KeyboardLayout& layout) {
    const xkb_rule_names names{"evdev", "pc105", layout.layout.c_str(), layout.variant.c_str(), ""};
    return XkbPtr<xkb_keymap>(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

/// Value of KEY="value" (or KEY=value) in a shell-style settings file; first list entry only.
std::string settingOf(std::string_view line, std::string_view key) {
    // The key must start the line and be followed directly by '=', so an indented line or
    // XKBLAYOUTS= gives nothing. Quotes are then stripped anywhere before the value is cut at its
    // first comma, e.g. XKBLAYOUT="de,us" gives de.
    if (line.substr(0, key.size()) != key || line.size() <= key.size() || line[key.size()] != '=') {
        return {};
    }
    std::string value(line.substr(key.size() + 1));
    std::erase(value, '"');
    std::erase(value, '\'');
    return value.substr(0, value.find(','));
}

} // namespace

KeyNamer::KeyNamer(const KeyboardLayout& layout) {
    fillFixedNames();
    // fillFromLayout writes names only after context, keymap and state have all been created. A
    // failed layout therefore leaves the fixed names untouched for the "us" attempt. If both
    // attempts fail, m_hasKeymap is false.
    m_hasKeymap = fillFromLayout(layout) || fillFromLayout({"us", ""});
}

KeyNamer KeyNamer::withoutKeymap() {
    KeyNamer namer;
    namer.fillFixedNames();
    return namer;
}

KeyboardLayout KeyNamer::systemLayout(const std::filesystem::path& defaultsFile) {
    const char* envLayout = std::getenv("XKB_DEFAULT_LAYOUT");
    if (envLayout != nullptr && envLayout[0] != '\0') {
        const char* envVariant = std::getenv("XKB_DEFAULT_VARIANT");
        const std::string_view layout = envLayout;
        const std::string_view variant = envVariant != nullptr ? envVariant : "";
        return {std::string(layout.substr(0, layout.find(','))),
                std::string(variant.substr(0, variant.find(',')))};
    }
    KeyboardLayout layout{"us", ""};
    std::string text;
    qx::readRegularFileText(defaultsFile, text, kDefaultsFileLimit);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (std::string v = settingOf(line, "XKBLAYOUT"); !v.empty()) {
            layout.layout = v;
        } else if (std::string w = settingOf(line, "XKBVARIANT"); !w.empty()) {
            layout.variant = w;
        }
    }
    return layout;
}

void KeyNamer::fillFixedNames() {
    for (const CatalogueKey& key : keyCatalogue()) {
        m_names[slotOf(key.scanCode, key.extended)] = key.name;
    }
}

bool KeyNamer::fillFromLayout(const KeyboardLayout& layout) {
    XkbPtr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) {
        return false;
    }
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    XkbPtr<xkb_keymap> keymap = compileKeymap(context.get(), layout);
    if (!keymap) {
        return false;
    }
    XkbPtr<xkb_state> state(xkb_state_new(keymap.get()));
    if (!state) {
        return false;
    }
    // Num Lock on, so the keypad keys are named by their digits rather than their navigation role.
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID) {
        // The Num Lock bit goes into the locked field, as if Num Lock were toggled on. A keymap
        // without a Num Lock modifier is read unlocked.
        xkb_state_update_mask(state.get(), 0, 0, 1u << numLock, 0, 0, 0);
    }
    for (const CatalogueKey& key : keyCatalogue()) {
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), key.evdev + kXkbKeycodeOffset);
        if (sym == XKB_KEY_NoSymbol) {
            continue;
        }
        // Keys that type a character are named by it in the user's layout; the others keep their
        // English names ("Ctrl", "Enter", "Num 7"), which read better than keysym names.
        if (std::string name = characterOf(sym); !name.empty()) {
            m_names[slotOf(key.scanCode, key.extended)] = std::move(name);
        }
    }
    return true;
}

const std::string& KeyNamer::nameFromKeyWord(std::uint32_t keyWord) const {
    return m_names[slotOf(scanCodeOf(keyWord), isExtendedKey(keyWord))];
}

std::string keyNameFromKeyWord(std::uint32_t keyWord) {
    // Built once, on the first call, so a layout change later in the run is not seen. Each call
    // returns a copy of the shared entry.
    static const KeyNamer namer(KeyNamer::systemLayout());
    return namer.nameFromKeyWord(keyWord);
}

std::string keyNameFromUsage(std::uint8_t usage) {
    return keyNameFromKeyWord(keyWordFromUsage(usage));
}

} // namespace qx
