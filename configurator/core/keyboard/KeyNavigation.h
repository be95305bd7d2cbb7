#pragma once

#include "core/keyboard/KeyTable.h"

namespace qx {

/// A step of the arrow keys across the keyboard picture.
enum class KeyStep { Left, Right, Up, Down };

/// The key an arrow key moves to from key `from` on the picture. Left and Right go to the next key
/// along the row (keys whose rectangles share the height of one another's centre), Up and Down to
/// the nearest key in the rows above or below (the gap between the keys counting twice over the
/// horizontal distance of their centres, so that the next row wins over a key further off). Without a key
/// that way the step stays on `from`. Keys without a rectangle are not on the picture and never reached; from
/// such a key, or from -1, any step goes to the first key on the picture.
int neighbourKey(const KeyTable& keys, int from, KeyStep step);

/// The first key of the table that is on the picture, -1 when none is.
int firstKeyOnPicture(const KeyTable& keys);

} // namespace qx
