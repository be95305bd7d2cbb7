#include "gui/dialogs/TypedNameLimit.h"

#include "core/macro/MacroLibrary.h"

#include <algorithm>

namespace qx {

namespace {
std::size_t lengthOf(const QString& text) {
    return entryNameLength(text.toStdString());
}
} // namespace

QValidator::State TypedNameLimit::validate(QString& input, int& pos) const {
    const std::size_t limit = std::max(kMaxEntryNameLength, m_shownLength);
    while (pos > 0 && lengthOf(input) > limit) {
        // A character outside the Basic Multilingual Plane goes whole, both of its halves.
        const int width =
            pos > 1 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate() ? 2 : 1;
        pos -= width;
        input.remove(pos, width);
    }
    return lengthOf(input) <= limit ? Acceptable : Invalid;
}

} // namespace qx
