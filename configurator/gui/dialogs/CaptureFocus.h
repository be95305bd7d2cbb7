#pragma once

class QEvent;

namespace qx {

/// What a focus event on a key-capture field means for its capture.
enum class CaptureFocusChange {
    None,   ///< not a focus event, or focus that leaves and comes back with the window or a popup
    Gained, ///< the user brought the focus to the field: a new capture starts
    Lost,   ///< the focus moved on inside the window: the capture is over
};

CaptureFocusChange captureFocusChange(const QEvent& event);

} // namespace qx
