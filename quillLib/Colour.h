#pragma once

#include <QColor>
#include <cstdint>

namespace quillLib {

/// A colour as the rest of the program stores it: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(int r, int g, int b) {
    return static_cast<ColorRef>(r & 0xFF) | (static_cast<ColorRef>(g & 0xFF) << 8) |
           (static_cast<ColorRef>(b & 0xFF) << 16);
}
constexpr int redOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

/// The one crossing point between stored colours and Qt.
inline QColor toQColor(ColorRef c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline ColorRef toColorRef(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

/// The desktop colours the skinned look was designed against (classic light theme values), so the
/// look does not depend on the user's Qt style or palette.
namespace SystemColour {
inline constexpr ColorRef menu = rgb(240, 240, 240);
inline constexpr ColorRef buttonFace = rgb(240, 240, 240);
inline constexpr ColorRef activeBorder = rgb(180, 180, 180);
inline constexpr ColorRef grayText = rgb(109, 109, 109);
} // namespace SystemColour

} // namespace quillLib
