#include "ProgressBar.h"

#include <algorithm>

namespace qxkb {

namespace {
constexpr int kWidth = 40;
}

std::string ProgressBar::render(int32_t value, int width) {
    const int percent = std::clamp<int32_t>(value, 0, 100);
    const int filled = percent * width / 100;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), '-');
    text += "] " + std::to_string(percent) + "%";
    return text;
}

void ProgressBar::show(int32_t value) {
    const int32_t percent = std::clamp<int32_t>(value, 0, 100);
    if (!terminal_ || percent == shown_) {
        return;
    }
    shown_ = percent;
    std::fprintf(out_, "\r%s", render(percent, kWidth).c_str());
    std::fflush(out_);
}

void ProgressBar::finish() {
    if (terminal_ && shown_ >= 0) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

} // namespace qxkb
