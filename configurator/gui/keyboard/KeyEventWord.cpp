/*
 * Turns a key event's native scan code into an evdev code, and from that the layout-independent
 * key word or virtual key; an event without a hardware code gives 0 at each step.
 */
#include "gui/keyboard/KeyEventWord.h"

#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/LinuxKeyCodes.h"

#include <QKeyEvent>

namespace qx {

std::uint32_t evdevCodeFromEvent(const QKeyEvent& event) {
    const std::uint32_t native = event.nativeScanCode();
    // A code at or below the offset, such as the 0 of a synthetic event, gives 0 instead of
    // wrapping around below zero.
    return native > kXkbKeycodeOffset ? native - kXkbKeycodeOffset : 0;
}

std::uint32_t keyWordFromEvent(const QKeyEvent& event) {
    const std::uint32_t evdev = evdevCodeFromEvent(event);
    return evdev != 0 ? keyWordFromEvdev(evdev) : 0;
}

std::uint32_t virtualKeyFromEvent(const QKeyEvent& event) {
    const std::uint32_t evdev = evdevCodeFromEvent(event);
    return evdev != 0 ? virtualKeyFromEvdev(evdev) : 0;
}

} // namespace qx
