#pragma once

#include "SkinImage.h"

#include <vector>

namespace skin {

// Check boxes (also used for the macro editor's radio buttons), the drop-down list face and the
// slider thumb.
class ControlPainter {
public:
    enum class Box { Unchecked, UncheckedAccent, Hover, Checked };

    static std::vector<SkinImage> images();

    static QImage checkBox(int size, Box box);
    // The face carries the selected row's text in black, centred, so it is light; the arrow
    // sits at the right end.
    static QImage dropDownFace(QSize size);
    // `size` x `size` at the design size, drawn `scale` times larger.
    static QImage sliderThumb(int size, int scale = 1);
};

} // namespace skin
