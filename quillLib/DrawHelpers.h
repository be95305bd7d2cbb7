#pragma once

#include "Colour.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <optional>

class QFont;
class QPainter;
class QWidget;

namespace quillLib {

/// Text on one line, transparent background, vertically centred, aligned by `textFormat`
/// (0 left, 1 centred, 2 right).
void drawText(QPainter& painter, const QRect& rect, const QString& text, ColorRef colour, const QFont& font,
              int textFormat);
/// Rounded rectangle outline: 1-pixel solid pen, no fill; corner is the ellipse size.
void roundFrame(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight);
/// Rounded rectangle filled with the colour, outlined with the painter's current pen.
void roundFill(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight);
/// Rounded rectangle with outline and fill both of the colour.
void roundSolid(QPainter& painter, const QRect& rect, ColorRef colour, int cornerWidth, int cornerHeight);

/// Splits a strip of icons (n × iconWidth pixels wide) into n icons; pixels of `maskColour`
/// (pure red for the skin's strips) become transparent. Empty when the file cannot be read.
QList<QPixmap> loadIconStrip(const QString& path, int iconWidth, ColorRef maskColour = rgb(255, 0, 0));

/// The colours a list, tree or edit shows its rows and text in; a colour left unset keeps the
/// widget's own.
struct ViewColours {
    ColorRef background;
    std::optional<ColorRef> text{};
    std::optional<ColorRef> highlight{};
    std::optional<ColorRef> highlightedText{};
};
/// Puts the colours into the widget's palette (the background as Base and Window) and repaints
/// it; a scrolling view fills its viewport with the background.
void applyViewColours(QWidget& widget, const ViewColours& colours);

} // namespace quillLib
