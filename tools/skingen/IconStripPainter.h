#pragma once

#include "SkinImage.h"

#include <functional>
#include <vector>

namespace skin {

// The 16 x 16 icons of the macro tree (folders, macros) and of the macro step list (key up, key
// down, delay). Image lists cut these strips into 16-pixel cells and treat pure red as
// transparent, so the icons are flattened onto opaque pixels over pure red: no half-transparent
// edge may mix with the red.
class IconStripPainter {
public:
    static constexpr int kCell = 16;

    using CellPainter = std::function<void(QPainter&)>;

    static std::vector<SkinImage> images();

    // One strip with a cell per painter, each painted in a 16 x 16 coordinate system.
    static QImage strip(const std::vector<CellPainter>& cells);

    static void folderClosed(QPainter& painter);
    static void folderOpen(QPainter& painter);
    static void macroInUse(QPainter& painter);
    static void macroIdle(QPainter& painter);
    static void keyUp(QPainter& painter);
    static void keyDown(QPainter& painter);
    static void delay(QPainter& painter);

private:
    // Opaque pixels stay (anti-aliased edges as if on the black list background); faint ones
    // become the transparent red.
    static QImage flattenOnKey(const QImage& drawn);
};

} // namespace skin
