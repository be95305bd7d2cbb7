#pragma once

// The 98 keys the keyboard knows: key number, display name and place on the keyboard picture.
//
// keyTable() gives the rectangles in pixels of the 640 x 273 design picture (skin/keyboard61.png is
// drawn from them); scaledKeyTable() gives a fresh copy scaled to a screen, which is what the
// keyboard picture hit-tests and paints. The key number indexes every per-key array of a profile.

#include <array>
#include <cstdint>
#include <string_view>

namespace qx {

inline constexpr int kKeyCount = 98;
inline constexpr int kDesignPictureWidth = 640;
inline constexpr int kDesignPictureHeight = 273;
/// Fill colour of a marked key until the game view sets one: pure red, 0x00BBGGRR.
inline constexpr std::uint32_t kDefaultMarkColor = 255;

/// Rectangle with right and bottom exclusive.
struct KeyRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool operator==(const KeyRect&) const = default;
};

struct KeyEntry {
    std::int32_t index;        ///< key number, equal to the row number
    std::array<char, 20> name; ///< display name, ASCII, NUL-terminated
    std::int32_t marked;       ///< non-zero: drawn with its colour fill
    KeyRect rect;              ///< place on the keyboard picture
    std::uint32_t color;       ///< fill colour of a marked key, 0x00BBGGRR

    std::string_view nameView() const { return name.data(); }
};

using KeyTable = std::array<KeyEntry, kKeyCount>;

/// The table with design rectangles (640 x 273 picture pixels), nothing marked, every colour 255.
/// Rows 63 and 69 have empty rectangles: they are not on the picture.
const KeyTable& keyTable();

/// Size of the full-screen client area of the primary screen, in pixels.
struct ScreenSize {
    int width;
    int height;
};

/// Growth factors of the main window and the key rectangles: sx = (W - 1000) / 1000 for
/// W = 0.75 x screen width when W >= 1000, else 0; sy likewise from H = 0.85 x height and 640.
struct ScaleFactors {
    float sx;
    float sy;
};

ScaleFactors scaleFactorsFor(ScreenSize screen);

/// A design rectangle scaled by (1 + sx, 1 + sy), each edge truncated toward zero.
KeyRect scaleKeyRect(const KeyRect& design, ScaleFactors factors);

/// A fresh table whose rectangles are scaled to the screen; marks 0, colours 255.
KeyTable scaledKeyTable(ScreenSize screen);

/// Factors of a main window the window system gave width × height instead of the size it chose:
/// (width - 1000) / 1000 and (height - 640) / 640, below the design size as well.
ScaleFactors scaleFactorsForWindow(int width, int height);
/// A fresh table whose rectangles are scaled by the factors; marks 0, colours 255.
KeyTable scaledKeyTableBy(ScaleFactors factors);

} // namespace qx
