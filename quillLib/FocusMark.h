#pragma once

#include "Colour.h"

#include <QRect>

class QPainter;
class QWidget;

namespace quillLib {

/// The mark of the control that has the keyboard focus: a light-blue frame, two pixels wide with
/// rounded corners, just inside the control's edge, lined on its inner side by a dark line one
/// pixel wide. The light frame stands out from the dark skin, the dark line from the light faces
/// (the drop-down lists' light blue, on which the light frame alone hardly shows), each by more
/// than 3:1. Every skinned control draws it the same way.
inline constexpr ColorRef kFocusMarkColour = rgb(96, 200, 253);
inline constexpr int kFocusMarkWidth = 2;
inline constexpr ColorRef kFocusMarkLiningColour = rgb(8, 20, 38);
inline constexpr int kFocusMarkLiningWidth = 1;

/// Draws the focus mark just inside `rect`.
void drawFocusMark(QPainter& painter, const QRect& rect);
/// Draws the focus mark inside `rect` when `widget` has the keyboard focus. Qt repaints a
/// control when it gains or loses the focus, so the mark costs nothing in between.
void paintFocusMark(QPainter& painter, const QWidget& widget, const QRect& rect);

} // namespace quillLib
