#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <vector>

namespace skin {

// The program's mark: a dark keycap with "QX" on its face and a rainbow glow beneath, as the
// application icon and small in the main window's title band. The mark is a list of parts and a
// label, drawn into pictures by drawMark and written as vector drawing by svg().
class AppIconPainter {
public:
    // A rounded rectangle filled with a gradient, outlined by `outline` (Qt::NoPen: none); a
    // blurred part is drawn on a layer of its own, softened by a box blur of `blur` pixels
    // (three passes), `copies` times over.
    struct Part {
        QRectF rect;
        qreal radius = 0;
        QLinearGradient fill;
        QPen outline{Qt::NoPen};
        int blur = 0;
        int copies = 1;
    };
    // Text centred in `box`.
    struct Label {
        QRectF box;
        QFont font;
        QColor colour;
        QString text;
    };

    // The parts of the mark in a square `rect`, bottom first, and its label.
    static std::vector<Part> parts(const QRectF& rect);
    static Label label(const QRectF& rect);

    static QImage icon(int size);
    // Draws the mark into a square `rect`.
    static void drawMark(QPainter& painter, const QRectF& rect);
    // The mark as an SVG document of `size` × `size` units: gradients and outlines as they are,
    // the blur as an SVG Gaussian blur of the same spread, the label as glyph outlines (the
    // drawing needs no font).
    static QByteArray svg(int size);
};

} // namespace skin
