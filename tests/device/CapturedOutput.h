#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qxtest {

/// A FILE* that collects what is written to it, for code that prints to stdout or stderr. An
/// anonymous temporary file rather than a memory stream: ThreadSanitizer's open_memstream()
/// interceptor fails its own check in these programs.
class CapturedOutput {
public:
    CapturedOutput() : m_file(std::tmpfile()) {}
    ~CapturedOutput() { std::fclose(m_file); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::FILE* file() { return m_file; }
    /// Everything written so far; writing goes on at the end.
    std::string text() {
        std::fflush(m_file);
        std::string written;
        std::rewind(m_file);
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, m_file)) > 0;) {
            written.append(chunk, got);
        }
        std::fseek(m_file, 0, SEEK_END);
        return written;
    }

private:
    std::FILE* m_file;
};

} // namespace qxtest
