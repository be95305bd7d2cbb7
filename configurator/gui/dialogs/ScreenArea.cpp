/*
 * Reads the primary screen's available area, giving the caller's fallback size, or 1000 × 640 for
 * the key table's screen size, when Qt reports no primary screen.
 */
#include "gui/dialogs/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace qx {

QSize primaryScreenArea(QSize fallback) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : fallback;
}

ScreenSize primaryScreenSize() {
    const QSize area = primaryScreenArea(QSize(1000, 640));
    return {area.width(), area.height()};
}

} // namespace qx
