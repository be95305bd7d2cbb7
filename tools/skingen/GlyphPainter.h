#pragma once

#include "SkinImage.h"

#include <vector>

namespace skin {

// The round icon buttons: close, minimise and language in the title bars, back and reset in the
// key-function dialog. At rest the glyph stands alone in a soft grey; hover puts it on a filled
// disc (red for close), pressed on a darker one.
class GlyphPainter {
public:
    enum class Glyph { Close, Minimise, Language, Back, Reset };
    enum class State { Rest, Hover, Pressed };

    static std::vector<SkinImage> images();

    // `ringAtRest` draws a faint circle around the glyph at rest, for buttons that stand in the
    // middle of a dialog rather than in a title bar.
    static QImage icon(Glyph glyph, int size, State state, bool ringAtRest);

private:
    static void drawGlyph(QPainter& painter, Glyph glyph, const QColor& colour, qreal penWidth);
};

} // namespace skin
