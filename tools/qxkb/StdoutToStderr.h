#pragma once

namespace qxkb {

/// While it lives, whatever is written to the process's standard output goes to standard error.
/// The device library prints its own console lines ("driver: ...", "HandleName: ...", and with
/// Printf=1 every message) on standard output; the tool's standard output carries only its result.
class StdoutToStderr {
public:
    StdoutToStderr();
    ~StdoutToStderr();
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int m_savedStdout;
};

} // namespace qxkb
