#pragma once

#include "SkinImage.h"

#include <vector>

namespace skin {

// The two animations of the main window's title band, drawn on the band's flat colour so they
// blend into the background picture: 1.gif, a light strip under the brand with a pulse running
// along it, and 2.gif, a row of keys' LEDs cycling through the rainbow.
class AnimationPainter {
public:
    static std::vector<SkinImage> images();

    static std::vector<QImage> lightStripFrames(); // 400 x 30
    static std::vector<QImage> rainbowDotFrames(); // 280 x 19

    static constexpr int kStripFrames = 30;
    static constexpr int kStripDelay = 6; // hundredths of a second
    static constexpr int kDotFrames = 24;
    static constexpr int kDotDelay = 8;
};

} // namespace skin
