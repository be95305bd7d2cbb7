#pragma once

// A private X server for one test: Xvfb on a display number it picks itself (-displayfd), stopped
// with the object.

#include "ChildProcess.h"

#include <filesystem>
#include <string>

namespace qx::e2e {

class XvfbServer {
public:
    /// Xvfb on $PATH, or empty when it is not installed.
    static std::filesystem::path executable();

    /// Starts one screen of width × height × depth; false with the reason on failure (also when
    /// the server does not report its display within a few seconds). With a `framebufferFolder`
    /// the screen's memory is the file framebufferFile() there (Xvfb's -fbdir), what a user sees.
    bool start(int width, int height, int depth, const std::filesystem::path& logFile, std::string* error,
               const std::filesystem::path& framebufferFolder = {});
    /// The screen's picture in X window dump format, while the server runs; empty without a
    /// framebuffer folder.
    const std::filesystem::path& framebufferFile() const { return m_framebuffer; }
    /// ":<number>", for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    ChildProcess m_process;
    std::string m_display;
    std::filesystem::path m_framebuffer;
};

} // namespace qx::e2e
