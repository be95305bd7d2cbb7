#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qxtest {

/// A FILE* that collects what is written to it, for code that prints to stdout or stderr.
class CapturedOutput {
public:
    CapturedOutput() : m_file(open_memstream(&m_buffer, &m_size)) {}
    ~CapturedOutput() {
        std::fclose(m_file);
        std::free(m_buffer);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::FILE* file() { return m_file; }
    std::string text() {
        std::fflush(m_file);
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

} // namespace qxtest
