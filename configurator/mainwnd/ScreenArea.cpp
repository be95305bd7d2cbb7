/*
 * Reads the primary screen's available geometry into a ScreenSize, with a fixed fallback when Qt
 * reports no screen.
 */
#include "ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace qx {

ScreenSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {1000, 640};
    }
    const QRect area = screen->availableGeometry();
    return {area.width(), area.height()};
}

} // namespace qx
