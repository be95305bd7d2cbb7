#pragma once

// The key word and virtual-key code of a Qt key press, from the key's hardware code. The key
// word is the same whatever the layout, the modifiers or the input method make of the key.

#include <cstdint>

class QKeyEvent;

namespace qx {

/// Evdev key code of an event: on X11 (xcb), Wayland and libinput Qt reports the XKB key code,
/// which is the evdev code + 8. 0 when the event carries no hardware code (a synthetic event).
std::uint32_t evdevCodeFromEvent(const QKeyEvent& event);

/// Key word of the pressed key (scan code, extended flag); 0 for an unknown or synthetic key.
std::uint32_t keyWordFromEvent(const QKeyEvent& event);

/// Windows-style virtual-key code of the pressed key; 0 for an unknown or synthetic key.
std::uint32_t virtualKeyFromEvent(const QKeyEvent& event);

} // namespace qx
