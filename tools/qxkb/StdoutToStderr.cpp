/*
 * Sends standard output to standard error for the object's lifetime, restoring the saved
 * descriptor on destruction.
 */
#include "StdoutToStderr.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qxkb {

StdoutToStderr::StdoutToStderr() {
    std::fflush(stdout);
    // The copy gets the lowest free descriptor from 3 up; if it fails nothing is redirected and
    // the destructor restores nothing.
    m_savedStdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_savedStdout >= 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
}

StdoutToStderr::~StdoutToStderr() {
    std::fflush(stdout);
    if (m_savedStdout >= 0) {
        ::dup2(m_savedStdout, STDOUT_FILENO);
        ::close(m_savedStdout);
    }
}

} // namespace qxkb
