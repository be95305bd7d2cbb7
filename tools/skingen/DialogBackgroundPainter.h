#pragma once

#include "SkinImage.h"

#include <QSize>
#include <vector>

namespace skin {

// The dialog backgrounds. Each is drawn at its dialog's design client size, and its panels and
// wells lie under the controls they frame; the dialogs stretch the picture and scale their
// controls by the same ratios, so both stay aligned on any screen.
class DialogBackgroundPainter {
public:
    static std::vector<SkinImage> images();

    static QImage mainWindow();             // 1000 x 640
    static QImage mainTitle(int scale = 1); // kMainTitleSize times `scale`
    static QImage messageBox();             // 530 x 200, also stretched to the 730 x 200 progress dialog
    static QImage macroEditor();            // 724 x 446
    static QImage keyFunction();            // 724 x 446
    static QImage colourBoard();            // 288 x 210

    // Height of the main window's flat title band; the animations are drawn on its colour.
    static constexpr int kMainHeaderHeight = 100;
    // The main window's title control (at 30, 11) shows this picture at its own size.
    static constexpr QSize kMainTitleSize{359, 52};

private:
    // Body gradient, a flat title band of `headerHeight` with a glowing line under it, and the
    // window outline (around the body only when `outlineHeader` is false).
    static QImage window(QSize size, int headerHeight, bool outlineHeader);
};

} // namespace skin
