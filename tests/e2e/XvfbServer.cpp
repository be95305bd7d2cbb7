/*
 * Starts Xvfb with -displayfd pointing at a pipe and waits, ten seconds at most in all, for the
 * display number it writes there; that number becomes display()'s ":N". The server's output goes
 * to the log file, and with a framebuffer folder its screen is also kept as a file in that folder.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qx::e2e {

namespace {

constexpr int kStartTimeoutMs = 10000;

/// Reads the display number the server writes to its -displayfd pipe ("<n>\n").
bool readDisplayNumber(int fd, std::string* number, std::string* error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // Reads one byte at a time up to the newline, and the deadline is set once, so all the reads
    // share the 10 s rather than each getting its own.
    while (number->empty() || number->back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            *error = "Xvfb did not report its display within " + std::to_string(kStartTimeoutMs) + " ms";
            return false;
        }
        char c = 0;
        // read returns 0 once Xvfb has exited and no write end is left open, which is why start()
        // closes its own copy before reading.
        if (read(fd, &c, 1) != 1) {
            *error = "Xvfb ended before it reported its display";
            return false;
        }
        *number += c;
    }
    // Drops the newline: "1\n" leaves "1", which start() turns into ":1".
    number->pop_back();
    return true;
}

} // namespace

std::filesystem::path XvfbServer::executable() {
    return findExecutable("Xvfb");
}

bool XvfbServer::start(int width, int height, int depth, const std::filesystem::path& logFile,
                       std::string* error, const std::filesystem::path& framebufferFolder) {
    const std::filesystem::path xvfb = executable();
    if (xvfb.empty()) {
        *error = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "pipe failed";
        return false;
    }
    ChildOptions options;
    options.argv = {xvfb.string(),
                    "-displayfd",
                    std::to_string(fds[1]),
                    "-screen",
                    "0",
                    std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
                    "-nolisten",
                    "tcp"};
    if (!framebufferFolder.empty()) {
        options.argv.insert(options.argv.end(), {"-fbdir", framebufferFolder.string()});
    }
    options.outputFile = logFile;
    options.inheritFd = fds[1];
    const bool started = m_process.start(options, error);
    // Without this close the parent would still hold a write end, and an Xvfb that died without
    // writing would leave poll waiting out the whole timeout.
    close(fds[1]);
    std::string number;
    const bool reported = started && readDisplayNumber(fds[0], &number, error);
    close(fds[0]);
    if (!reported) {
        m_process.stop();
        return false;
    }
    m_display = ":" + number;
    if (!framebufferFolder.empty()) {
        // Xvfb names the file of screen 0 Xvfb_screen0 inside the -fbdir folder.
        m_framebuffer = framebufferFolder / "Xvfb_screen0";
    }
    return true;
}

} // namespace qx::e2e
