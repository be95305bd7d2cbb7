#pragma once

#include "core/keyboard/KeyTable.h"

#include <QSize>

namespace qx {

/// The primary screen's full-screen client area (its geometry less panels and docks), which the
/// windows scale themselves to; `fallback` when there is no screen.
QSize primaryScreenArea(QSize fallback);

/// The same area as the key table's screen size; 1000 × 640 when there is no screen.
ScreenSize primaryScreenSize();

} // namespace qx
