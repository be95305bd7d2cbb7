#pragma once

#include "keyboard/KeyTable.h"

namespace qx {

/// The primary screen's full-screen client area (its geometry less panels and docks), which the
/// windows scale themselves to. 1000 × 640 when there is no screen.
ScreenSize primaryScreenSize();

} // namespace qx
