#include "core/keyboard/KeyNavigation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace qx {

namespace {

/// Centres in doubled coordinates, so they stay whole numbers.
struct Centre {
    std::int64_t x2;
    std::int64_t y2;
};

Centre centreOf(const KeyRect& r) {
    return {static_cast<std::int64_t>(r.left) + r.right, static_cast<std::int64_t>(r.top) + r.bottom};
}

bool holdsHeight(const KeyRect& r, std::int64_t y2) {
    return y2 >= 2 * static_cast<std::int64_t>(r.top) && y2 < 2 * static_cast<std::int64_t>(r.bottom);
}

bool sameRow(const KeyRect& a, const KeyRect& b) {
    return holdsHeight(a, centreOf(b).y2) || holdsHeight(b, centreOf(a).y2);
}

/// How far the step from `a` to `b` goes, or nothing (max) when `b` does not lie that way.
std::int64_t stepCost(const KeyRect& a, const KeyRect& b, KeyStep step) {
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    const Centre ca = centreOf(a);
    const Centre cb = centreOf(b);
    const std::int64_t dx = cb.x2 - ca.x2;
    const std::int64_t dy = cb.y2 - ca.y2;
    // Along a row the horizontal distance decides; the vertical one only breaks ties (the
    // coordinates are far below 2^20, so the two never mix).
    constexpr std::int64_t kTieBreak = std::int64_t{1} << 20;
    switch (step) {
    case KeyStep::Left:
    case KeyStep::Right: {
        const bool thatWay = step == KeyStep::Left ? dx < 0 : dx > 0;
        return thatWay && sameRow(a, b) ? std::llabs(dx) * kTieBreak + std::llabs(dy) : kNone;
    }
    case KeyStep::Up:
    case KeyStep::Down: {
        const bool up = step == KeyStep::Up;
        if (!(up ? dy < 0 : dy > 0) || sameRow(a, b)) {
            return kNone;
        }
        // The gap between the rectangles, not between the centres: a key two rows tall lies as
        // near as the row next to it.
        const std::int64_t gap2 = 2 * std::max<std::int64_t>(0, up ? a.top - b.bottom : b.top - a.bottom);
        return dx * dx + 4 * gap2 * gap2;
    }
    }
    return kNone;
}

} // namespace

int firstKeyOnPicture(const KeyTable& keys) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (!keys[static_cast<std::size_t>(i)].rect.isEmpty()) {
            return i;
        }
    }
    return -1;
}

int neighbourKey(const KeyTable& keys, int from, KeyStep step) {
    if (from < 0 || from >= kKeyCount || keys[static_cast<std::size_t>(from)].rect.isEmpty()) {
        return firstKeyOnPicture(keys);
    }
    const KeyRect& here = keys[static_cast<std::size_t>(from)].rect;
    int best = from;
    std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyRect& there = keys[static_cast<std::size_t>(i)].rect;
        if (i == from || there.isEmpty()) {
            continue;
        }
        const std::int64_t cost = stepCost(here, there, step);
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

} // namespace qx
