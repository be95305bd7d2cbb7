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

    // `scale` times the design size: 1 for the animations themselves, 2 for their copies that
    // large windows show.
    static std::vector<QImage> lightStripFrames(int scale = 1); // 400 x 30 at 1
    static std::vector<QImage> rainbowDotFrames(int scale = 1); // 280 x 19 at 1

    // Both play at one frame delay, so the window shows their frames on the same wake-ups: ten a
    // second for the two, which keeps the idle window's processor time low.
    static constexpr int kFrameDelay = 10; // hundredths of a second
    static constexpr int kStripFrames = 18;
    static constexpr int kStripDelay = kFrameDelay;
    static constexpr int kDotFrames = 19;
    static constexpr int kDotDelay = kFrameDelay;
};

} // namespace skin
