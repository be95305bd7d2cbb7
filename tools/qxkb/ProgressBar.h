#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qxkb {

/// The upload's progress on a terminal: one line redrawn in place. Off a terminal it draws
/// nothing, so scripts and logs only get the result lines.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, bool terminal) : m_out(out), m_terminal(terminal) {}

    /// Shows `value` (the upload's progress; below 0 shows empty, above 100 full).
    void show(int32_t value);
    /// Ends the line the bar was drawn on.
    void finish();

    /// The bar's text for `value`: "[####------] 40%" with `width` cells.
    static std::string render(int32_t value, int width);

private:
    std::FILE* m_out;
    bool m_terminal;
    int32_t m_shown = -1;
};

} // namespace qxkb
