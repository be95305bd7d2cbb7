#pragma once

// What each keycap of the keyboard picture shows. The picture's keycaps are drawn without their
// legends; the window prints them at its own size, so that they stay sharp on large screens.

#include <string_view>

namespace qx {

/// The legend printed on a key (UTF-8): the key's display name, or the usual keycap symbol where
/// that name is a stand-in (Backspace, brackets, arrows, keypad keys). Empty for the space bar and
/// for key numbers outside the table.
std::string_view keyLegend(int index);

/// Whether the key's legend stands out in the accent colour (Esc and the Enter keys).
bool isAccentLegend(int index);

} // namespace qx
