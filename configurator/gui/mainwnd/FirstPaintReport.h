#pragma once

namespace qx {

/// For start-up measurements: when QX_REPORT_FIRST_PAINT names a file, appends one line
/// "<ms since process start> <resident kB> <steady-clock ms>" to it. Called once, at the main
/// window's first paint; does nothing without the variable.
void reportFirstPaint();

} // namespace qx
