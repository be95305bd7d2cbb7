/*
 * Builds display names for keyboard keys, stored by scan code plus an extended flag. A fixed table
 * pairs each known key with its evdev code and an English name, and the constructor writes those
 * names first. It then compiles an XKB keymap for a layout and replaces the name of each key that
 * types a visible character with that character in upper case. When the requested layout does not
 * compile, the "us" layout is tried instead. systemLayout picks the layout from the environment or
 * a keyboard defaults file, and keyNameFromKeyWord keeps one namer for the whole process, built
 * from that layout.
 */
#include "macro/KeyNamer.h"

#include "RegularFile.h"
#include "keyboard/ScanCodeMap.h"

#include <cstdlib>
#include <linux/input-event-codes.h>
#include <memory>
#include <sstream>
#include <string_view>
#include <xkbcommon/xkbcommon.h>

namespace qx {

namespace {

/// A key as key messages report it, the evdev key code for it, and its fixed English name.
struct KnownKey {
    // scan and extended together select the name slot (see slotOf); evdev is the Linux input key
    // code, which is handed to XKB after adding kEvdevOffset.
    std::uint8_t scan;
    bool extended;
    std::uint16_t evdev;
    const char* englishName;
};

// clang-format off
constexpr KnownKey kKnownKeys[] = {
    {0x01, false, KEY_ESC, "Esc"}, {0x02, false, KEY_1, "1"}, {0x03, false, KEY_2, "2"}, {0x04, false, KEY_3, "3"},
    {0x05, false, KEY_4, "4"}, {0x06, false, KEY_5, "5"}, {0x07, false, KEY_6, "6"}, {0x08, false, KEY_7, "7"},
    {0x09, false, KEY_8, "8"}, {0x0A, false, KEY_9, "9"}, {0x0B, false, KEY_0, "0"}, {0x0C, false, KEY_MINUS, "-"},
    {0x0D, false, KEY_EQUAL, "="}, {0x0E, false, KEY_BACKSPACE, "Backspace"}, {0x0F, false, KEY_TAB, "Tab"},
    {0x10, false, KEY_Q, "Q"}, {0x11, false, KEY_W, "W"}, {0x12, false, KEY_E, "E"}, {0x13, false, KEY_R, "R"},
    {0x14, false, KEY_T, "T"}, {0x15, false, KEY_Y, "Y"}, {0x16, false, KEY_U, "U"}, {0x17, false, KEY_I, "I"},
    {0x18, false, KEY_O, "O"}, {0x19, false, KEY_P, "P"}, {0x1A, false, KEY_LEFTBRACE, "["},
    {0x1B, false, KEY_RIGHTBRACE, "]"}, {0x1C, false, KEY_ENTER, "Enter"}, {0x1D, false, KEY_LEFTCTRL, "Ctrl"},
    {0x1E, false, KEY_A, "A"}, {0x1F, false, KEY_S, "S"}, {0x20, false, KEY_D, "D"}, {0x21, false, KEY_F, "F"},
    {0x22, false, KEY_G, "G"}, {0x23, false, KEY_H, "H"}, {0x24, false, KEY_J, "J"}, {0x25, false, KEY_K, "K"},
    {0x26, false, KEY_L, "L"}, {0x27, false, KEY_SEMICOLON, ";"}, {0x28, false, KEY_APOSTROPHE, "'"},
    {0x29, false, KEY_GRAVE, "`"}, {0x2A, false, KEY_LEFTSHIFT, "Shift"}, {0x2B, false, KEY_BACKSLASH, "\\"},
    {0x2C, false, KEY_Z, "Z"}, {0x2D, false, KEY_X, "X"}, {0x2E, false, KEY_C, "C"}, {0x2F, false, KEY_V, "V"},
    {0x30, false, KEY_B, "B"}, {0x31, false, KEY_N, "N"}, {0x32, false, KEY_M, "M"}, {0x33, false, KEY_COMMA, ","},
    {0x34, false, KEY_DOT, "."}, {0x35, false, KEY_SLASH, "/"}, {0x36, false, KEY_RIGHTSHIFT, "Right Shift"},
    {0x37, false, KEY_KPASTERISK, "Num *"}, {0x38, false, KEY_LEFTALT, "Alt"}, {0x39, false, KEY_SPACE, "Space"},
    {0x3A, false, KEY_CAPSLOCK, "Caps Lock"}, {0x3B, false, KEY_F1, "F1"}, {0x3C, false, KEY_F2, "F2"},
    {0x3D, false, KEY_F3, "F3"}, {0x3E, false, KEY_F4, "F4"}, {0x3F, false, KEY_F5, "F5"}, {0x40, false, KEY_F6, "F6"},
    {0x41, false, KEY_F7, "F7"}, {0x42, false, KEY_F8, "F8"}, {0x43, false, KEY_F9, "F9"},
    {0x44, false, KEY_F10, "F10"}, {0x45, false, KEY_PAUSE, "Pause"}, {0x46, false, KEY_SCROLLLOCK, "Scroll Lock"},
    {0x47, false, KEY_KP7, "Num 7"}, {0x48, false, KEY_KP8, "Num 8"}, {0x49, false, KEY_KP9, "Num 9"},
    {0x4A, false, KEY_KPMINUS, "Num -"}, {0x4B, false, KEY_KP4, "Num 4"}, {0x4C, false, KEY_KP5, "Num 5"},
    {0x4D, false, KEY_KP6, "Num 6"}, {0x4E, false, KEY_KPPLUS, "Num +"}, {0x4F, false, KEY_KP1, "Num 1"},
    {0x50, false, KEY_KP2, "Num 2"}, {0x51, false, KEY_KP3, "Num 3"}, {0x52, false, KEY_KP0, "Num 0"},
    {0x53, false, KEY_KPDOT, "Num Del"}, {0x54, false, KEY_SYSRQ, "Sys Req"}, {0x56, false, KEY_102ND, "\\"},
    {0x57, false, KEY_F11, "F11"}, {0x58, false, KEY_F12, "F12"}, {0x59, false, KEY_KPEQUAL, "Num ="},
    {0x64, false, KEY_F13, "F13"}, {0x65, false, KEY_F14, "F14"}, {0x66, false, KEY_F15, "F15"},
    {0x67, false, KEY_F16, "F16"}, {0x68, false, KEY_F17, "F17"}, {0x69, false, KEY_F18, "F18"},
    {0x6A, false, KEY_F19, "F19"}, {0x6B, false, KEY_F20, "F20"}, {0x6C, false, KEY_F21, "F21"},
    {0x6D, false, KEY_F22, "F22"}, {0x6E, false, KEY_F23, "F23"}, {0x76, false, KEY_F24, "F24"},
    {0x70, false, KEY_KATAKANAHIRAGANA, "Katakana/Hiragana"}, {0x73, false, KEY_RO, "Ro"},
    {0x79, false, KEY_HENKAN, "Henkan"}, {0x7B, false, KEY_MUHENKAN, "Muhenkan"}, {0x7D, false, KEY_YEN, "Yen"},
    {0x7E, false, KEY_KPJPCOMMA, "Num ,"},
    {0x10, true, KEY_PREVIOUSSONG, "Previous Track"}, {0x19, true, KEY_NEXTSONG, "Next Track"},
    {0x1C, true, KEY_KPENTER, "Num Enter"}, {0x1D, true, KEY_RIGHTCTRL, "Right Ctrl"},
    {0x20, true, KEY_MUTE, "Mute"}, {0x21, true, KEY_CALC, "Calculator"}, {0x22, true, KEY_PLAYPAUSE, "Play/Pause"},
    {0x24, true, KEY_STOPCD, "Stop"}, {0x2E, true, KEY_VOLUMEDOWN, "Volume Down"},
    {0x30, true, KEY_VOLUMEUP, "Volume Up"}, {0x32, true, KEY_HOMEPAGE, "Browser Home"},
    {0x35, true, KEY_KPSLASH, "Num /"}, {0x37, true, KEY_SYSRQ, "Print Screen"}, {0x38, true, KEY_RIGHTALT, "Right Alt"},
    {0x45, true, KEY_NUMLOCK, "Num Lock"}, {0x46, true, KEY_PAUSE, "Break"}, {0x47, true, KEY_HOME, "Home"},
    {0x48, true, KEY_UP, "Up"}, {0x49, true, KEY_PAGEUP, "Page Up"}, {0x4B, true, KEY_LEFT, "Left"},
    {0x4D, true, KEY_RIGHT, "Right"}, {0x4F, true, KEY_END, "End"}, {0x50, true, KEY_DOWN, "Down"},
    {0x51, true, KEY_PAGEDOWN, "Page Down"}, {0x52, true, KEY_INSERT, "Insert"}, {0x53, true, KEY_DELETE, "Delete"},
    {0x5B, true, KEY_LEFTMETA, "Left Windows"}, {0x5C, true, KEY_RIGHTMETA, "Right Windows"},
    {0x5D, true, KEY_COMPOSE, "Application"}, {0x5E, true, KEY_POWER, "Power"}, {0x5F, true, KEY_SLEEP, "Sleep"},
    {0x63, true, KEY_WAKEUP, "Wake Up"}, {0x6B, true, KEY_COMPUTER, "My Computer"}, {0x6C, true, KEY_MAIL, "Mail"},
    {0x6D, true, KEY_MEDIA, "Media Select"},
};
// clang-format on

/// Offset between evdev key codes and XKB key codes.
constexpr xkb_keycode_t kEvdevOffset = 8;
/// /etc/default/keyboard is a few lines; anything longer is not a keyboard setting file.
constexpr std::size_t kDefaultsFileLimit = 64 * 1024;

// Extended keys sit 256 slots above plain ones, so one scan byte can name two keys: 0x1C is slot
// 28 (Enter), and extended it is slot 284 (Num Enter).
std::size_t slotOf(std::uint8_t scan, bool extended) {
    return scan + (extended ? 256u : 0u);
}

// Lets unique_ptr release each libxkbcommon object with its matching unref call; the overload is
// chosen by pointer type.
struct XkbDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
template <typename T> using XkbPtr = std::unique_ptr<T, XkbDeleter>;

// True for keysyms in the keypad block, so characterOf leaves those keys with their fixed "Num"
// names even when they type a digit or sign.
bool isKeypadSym(xkb_keysym_t sym) {
    return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_Equal;
}

/// The character a keysym types, upper case, as UTF-8; empty for keys that type nothing visible.
std::string characterOf(xkb_keysym_t sym) {
    // Upper-casing first makes letter keys read "Q" rather than "q", matching the fixed names.
    const xkb_keysym_t upper = xkb_keysym_to_upper(sym);
    const std::uint32_t cp = xkb_keysym_to_utf32(upper);
    // Code points up to 0x20 cover the controls, space and keysyms with no character (0); 0x7F to
    // 0x9F are DEL and the C1 controls. The keypad test uses the original keysym, not the
    // upper-cased one.
    if (cp <= 0x20 || (cp >= 0x7F && cp <= 0x9F) || isKeypadSym(sym)) {
        return {};
    }
    // Eight bytes hold any UTF-8 character plus its terminator; a result of 0 or less means
    // nothing usable was written.
    char buffer[8] = {};
    return xkb_keysym_to_utf8(upper, buffer, sizeof buffer) > 0 ? std::string(buffer) : std::string();
}

XkbPtr<xkb_keymap> compileKeymap(xkb_context* context, const KeyboardLayout& layout) {
    // Only layout and variant come from the caller; a keymap that fails to compile comes back
    // null, which fillFromLayout treats as failure.
    const xkb_rule_names names{"evdev", "pc105", layout.layout.c_str(), layout.variant.c_str(), ""};
    return XkbPtr<xkb_keymap>(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

/// Value of KEY="value" (or KEY=value) in a shell-style settings file; first list entry only.
std::string settingOf(std::string_view line, std::string_view key) {
    // Matches only when the line starts with the key and the next character is '=': "XKBLAYOUT=de"
    // matches, while "XKBLAYOUTS=de" and an indented line do not.
    if (line.substr(0, key.size()) != key || line.size() <= key.size() || line[key.size()] != '=') {
        return {};
    }
    // Every quote is dropped wherever it stands, and only the text before the first comma is kept:
    // XKBLAYOUT="de,us" gives "de".
    std::string value(line.substr(key.size() + 1));
    std::erase(value, '"');
    std::erase(value, '\'');
    return value.substr(0, value.find(','));
}

} // namespace

KeyNamer::KeyNamer(const KeyboardLayout& layout) {
    fillFixedNames();
    // A failed layout falls back to "us", so m_hasKeymap is false only when both fail; the fixed
    // names are already in place either way.
    m_hasKeymap = fillFromLayout(layout) || fillFromLayout({"us", ""});
}

// A namer with English names only, built without touching XKB.
KeyNamer KeyNamer::withoutKeymap() {
    KeyNamer namer;
    namer.fillFixedNames();
    return namer;
}

// XKB_DEFAULT_LAYOUT wins when it is set and non-empty, and only then is XKB_DEFAULT_VARIANT read;
// each keeps its first comma-separated entry. Otherwise the layout starts as "us" with no variant,
// and the defaults file may override either.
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
    // At most kDefaultsFileLimit (64 KiB) is read; the call's result is not checked, and only the
    // text that was read is scanned.
    qx::readRegularFileText(defaultsFile, text, kDefaultsFileLimit);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A later line overrides an earlier one, and a line whose value comes out empty leaves the
        // previous setting in place.
        if (std::string v = settingOf(line, "XKBLAYOUT"); !v.empty()) {
            layout.layout = v;
        } else if (std::string w = settingOf(line, "XKBVARIANT"); !w.empty()) {
            layout.variant = w;
        }
    }
    return layout;
}

// Writes each table entry's English name into its slot; slots of keys outside the table are left
// as they are.
void KeyNamer::fillFixedNames() {
    for (const KnownKey& key : kKnownKeys) {
        m_names[slotOf(key.scan, key.extended)] = key.englishName;
    }
}

bool KeyNamer::fillFromLayout(const KeyboardLayout& layout) {
    // NO_ENVIRONMENT_NAMES keeps XKB_DEFAULT_* variables from overriding the names passed in; the
    // log level is lowered to critical so a bad layout does not flood the log.
    XkbPtr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) {
        return false;
    }
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    XkbPtr<xkb_keymap> keymap = compileKeymap(context.get(), layout);
    if (!keymap) {
        return false;
    }
    // A new state starts with no modifiers active, so apart from the Num Lock set below, keys give
    // their unshifted keysym.
    XkbPtr<xkb_state> state(xkb_state_new(keymap.get()));
    if (!state) {
        return false;
    }
    // Num Lock on, so the keypad keys are named by their digits rather than their navigation role.
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID) {
        // The bit goes in the locked mask, as if Num Lock had been toggled on.
        xkb_state_update_mask(state.get(), 0, 0, 1u << numLock, 0, 0, 0);
    }
    for (const KnownKey& key : kKnownKeys) {
        // XKB key codes are evdev codes plus 8: KEY_ESC (1) is XKB key 9.
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), key.evdev + kEvdevOffset);
        // Keys the layout does not map keep their fixed name.
        if (sym == XKB_KEY_NoSymbol) {
            continue;
        }
        // Keys that type a character are named by it in the user's layout; the others keep their
        // English names ("Ctrl", "Enter", "Num 7"), which read better than keysym names.
        if (std::string name = characterOf(sym); !name.empty()) {
            m_names[slotOf(key.scan, key.extended)] = std::move(name);
        }
    }
    // Success means the keymap compiled, even if no name changed.
    return true;
}

// Returns a reference into m_names, which stays valid as long as this namer lives.
const std::string& KeyNamer::nameFromKeyWord(std::uint32_t keyWord) const {
    return m_names[slotOf(scanCodeOf(keyWord), isExtendedKey(keyWord))];
}

std::string keyNameFromKeyWord(std::uint32_t keyWord) {
    // Built once, on the first call, from the system layout, so later changes to the environment
    // or defaults file are not seen. Function-local static initialisation runs only once, even
    // with concurrent callers.
    static const KeyNamer namer(KeyNamer::systemLayout());
    // A copy is returned, so callers hold no references into the shared namer.
    return namer.nameFromKeyWord(keyWord);
}

std::string keyNameFromUsage(std::uint8_t usage) {
    // Converts the usage to a key word first, then names it with the same shared namer.
    return keyNameFromKeyWord(keyWordFromUsage(usage));
}

} // namespace qx
