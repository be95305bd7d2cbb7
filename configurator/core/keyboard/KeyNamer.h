#pragma once

// Display names of keys, for key words (scan code in bits 16..23, extended flag in bit 24).
//
// A scan code is turned into its evdev key code (the key catalogue) and looked up in an XKB keymap of the
// user's layout: a key that types a character is named by that character (upper case, as on the keycap).
// Every other key, and every key when no keymap can be compiled, has a fixed English name ("Ctrl",
// "Enter", "Num 7"). All names are worked out once, so the same key always gets the same name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qx {

struct KeyboardLayout {
    std::string layout;  ///< XKB layout name, e.g. "us", "de"
    std::string variant; ///< XKB variant, may be empty
};

class KeyNamer {
public:
    /// Names from `layout`; from "us" when that layout cannot be compiled; fixed English names when
    /// no keymap can be compiled at all.
    explicit KeyNamer(const KeyboardLayout& layout);

    /// Fixed English names only (what a machine without XKB data shows).
    static KeyNamer withoutKeymap();

    /// The user's layout: $XKB_DEFAULT_LAYOUT / $XKB_DEFAULT_VARIANT, else XKBLAYOUT / XKBVARIANT of
    /// `defaultsFile` (first entry of a list), else US. The file is read only when it is a regular
    /// file, without blocking.
    static KeyboardLayout systemLayout(const std::filesystem::path& defaultsFile = "/etc/default/keyboard");

    /// Name of the key; empty when the scan code belongs to no known key.
    const std::string& nameFromKeyWord(std::uint32_t keyWord) const;

    /// True when the names come from a compiled keymap.
    bool hasKeymap() const { return m_hasKeymap; }

private:
    KeyNamer() = default;
    void fillFixedNames();
    bool fillFromLayout(const KeyboardLayout& layout);

    std::array<std::string, 512> m_names{}; ///< by scan code + 256 x extended flag
    bool m_hasKeymap = false;
};

/// Name of a key word in the user's layout (one KeyNamer for the whole process).
std::string keyNameFromKeyWord(std::uint32_t keyWord);

/// keyNameFromKeyWord of the key word the scan-code map gives for the usage; empty when none.
std::string keyNameFromUsage(std::uint8_t usage);

} // namespace qx
