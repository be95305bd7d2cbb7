#pragma once

#include "SkinImage.h"

#include <vector>

namespace skin {

// The text buttons: dialog buttons (btn_*), the macro editor's tool buttons (define_*), the main
// window's wide tab buttons (button_*) and the record button (recbtn_*). Their text is drawn by
// the program on top, centred and white, so every face keeps the middle calm.
class ButtonPainter {
public:
    enum class Look { Normal, Hover, Selected };

    static std::vector<SkinImage> images();

    static QImage textButton(QSize size, qreal radius, Look look);
    static QImage tabButton(QSize size, Look look);
    static QImage recordButton(QSize size, bool recording);
};

} // namespace skin
