#pragma once

#include <thread>

namespace quillLib {

// Work a window program's first paint waits for that does not need the window's thread, started
// on threads of its own so that it runs while that thread does other work. Each thread is joined
// when the returned object goes.

/// Loads fontconfig's configuration files and font caches, which a window's first text otherwise
/// loads on the window's thread (several milliseconds on a desktop with many fonts). Started
/// before the QApplication, it runs while Qt connects to the display; the configuration is the
/// process's one, which Qt's font database then finds loaded.
[[nodiscard]] std::jthread loadFontConfigurationAhead();

/// Connects to the session bus named by DBUS_SESSION_BUS_ADDRESS, which the first change a screen
/// reader could be told of otherwise does on the window's thread: Qt's accessibility bridge
/// connects to it then and waits. Needs the QApplication; the bridge later finds the connection
/// made, or waits for it to be. Without an address nothing is started: libdbus would then fork the
/// process to start a bus, and a child forked beside threads that hold locks (a preloaded
/// library's, for one) can hang before it runs the starter, and the parent with it.
[[nodiscard]] std::jthread connectSessionBusAhead();

} // namespace quillLib
