#pragma once

#include "Colour.h"

#include <QRect>

class QPainter;
class QWidget;

namespace quillLib {

/// The mark of the control that has the keyboard focus: a light-blue frame, two pixels wide with
/// rounded corners, just inside the control's edge, so it shows on the dark skin and on the
/// controls' own faces alike. Every skinned control draws it the same way.
inline constexpr ColorRef kFocusMarkColour = rgb(96, 200, 253);
inline constexpr int kFocusMarkWidth = 2;

/// Draws the focus mark just inside `rect`.
void drawFocusMark(QPainter& painter, const QRect& rect);
/// Draws the focus mark inside `rect` when `widget` has the keyboard focus. Qt repaints a
/// control when it gains or loses the focus, so the mark costs nothing in between.
void paintFocusMark(QPainter& painter, const QWidget& widget, const QRect& rect);

} // namespace quillLib
