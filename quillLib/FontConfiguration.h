#pragma once

#include <thread>

namespace quillLib {

/// Loads fontconfig's configuration files and font caches, which a window's first text otherwise
/// loads on the window's thread (several milliseconds on a desktop with many fonts). Started
/// before the QApplication, it runs while Qt connects to the display; the configuration is the
/// process's one, which Qt's font database then finds loaded. The thread is joined when the
/// returned object goes.
[[nodiscard]] std::jthread loadFontConfigurationAhead();

} // namespace quillLib
