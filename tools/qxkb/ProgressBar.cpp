/*
 * Draws the upload's progress as one text line redrawn with a carriage return. show clamps to
 * 0..100 and redraws only when the percentage changes; finish ends the line only if something was
 * drawn.
 */
#include "ProgressBar.h"

#include <algorithm>

namespace qxkb {

namespace {
constexpr int kWidth = 40;
}

std::string ProgressBar::render(int32_t value, int width) {
    const int percent = std::clamp<int32_t>(value, 0, 100);
    // Integer division rounds down: 40% over 40 cells fills 16.
    const int filled = percent * width / 100;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), '-');
    text += "] " + std::to_string(percent) + "%";
    return text;
}

void ProgressBar::show(int32_t value) {
    const int32_t percent = std::clamp<int32_t>(value, 0, 100);
    // m_shown starts at -1, so the first call on a terminal always draws, even for 0%.
    if (!m_terminal || percent == m_shown) {
        return;
    }
    m_shown = percent;
    std::fprintf(m_out, "\r%s", render(percent, kWidth).c_str());
    std::fflush(m_out);
}

void ProgressBar::finish() {
    if (m_terminal && m_shown >= 0) {
        std::fputc('\n', m_out);
        std::fflush(m_out);
    }
}

} // namespace qxkb
