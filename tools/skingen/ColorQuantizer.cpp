/*
 * Median-cut quantiser. addImage accumulates a histogram of colours. build() turns the histogram
 * into entries and repeatedly splits index ranges of the entry array, then averages each range
 * into one palette colour. indexOf maps any colour to its nearest palette entry. Every addImage
 * call must come before build. indexOf caches its answers in m_lookup, which build clears so a
 * rebuilt palette never returns old indices.
 */
#include "ColorQuantizer.h"

#include <algorithm>
#include <limits>

namespace skin {

// Alpha is forced to 0xFF so the histogram keys match the keys that indexOf looks up.
void ColorQuantizer::addImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++m_histogram[line[x] | 0xFF000000u];
    }
}

// range starts at -1, so channel 0 wins even when every channel is flat. Ties keep the earlier
// channel, in the order red, green, blue.
int ColorQuantizer::widestChannel(const Box& box, int* range) const {
    int best = 0;
    *range = -1;
    for (int c = 0; c < 3; ++c) {
        int lo = 255;
        int hi = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            lo = std::min(lo, m_entries[i].channel[c]);
            hi = std::max(hi, m_entries[i].channel[c]);
        }
        if (hi - lo > *range) {
            *range = hi - lo;
            best = c;
        }
    }
    return best;
}

// A mean weighted by pixel counts and rounded to the nearest value. Values 10 (count 1) and 20
// (count 2) give (50 + 1) / 3 = 17. Every box build makes holds at least one entry with a count of
// at least 1, so total is positive.
QRgb ColorQuantizer::average(const Box& box) const {
    long long sum[3] = {0, 0, 0};
    long long total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<long long>(m_entries[i].channel[c]) * m_entries[i].count;
        total += m_entries[i].count;
    }
    auto mean = [&](int c) { return static_cast<int>((sum[c] + total / 2) / total); };
    return qRgb(mean(0), mean(1), mean(2));
}

// QHash iteration order is not fixed, so the entries are sorted before any splitting.
void ColorQuantizer::build(int maxColours) {
    m_entries.clear();
    for (auto it = m_histogram.constBegin(); it != m_histogram.constEnd(); ++it)
        m_entries.push_back({{qRed(it.key()), qGreen(it.key()), qBlue(it.key())}, it.value()});
    // A stable order keeps the output byte-identical from run to run.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(a.channel, a.channel + 3, b.channel, b.channel + 3);
    });

    std::vector<Box> boxes;
    // With no pixels added there are no boxes and the palette stays empty. When the number of
    // distinct colours is at most maxColours, every colour ends in a box of its own and the
    // palette is exact.
    if (!m_entries.empty())
        boxes.push_back({0, m_entries.size()});
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box whose colours spread furthest along one channel, at its weighted median.
        int bestBox = -1;
        int bestRange = 0;
        int bestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // A single-entry box cannot be split. Entries are distinct colours, so any larger box
            // has a range above 0 and can be chosen.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int range = 0;
            const int channel = widestChannel(boxes[b], &range);
            if (range > bestRange) {
                bestRange = range;
                bestBox = static_cast<int>(b);
                bestChannel = channel;
            }
        }
        if (bestBox < 0)
            break;
        Box& box = boxes[static_cast<std::size_t>(bestBox)];
        // stable_sort keeps the lexicographic order among entries that tie on the chosen channel,
        // so the split is deterministic.
        std::stable_sort(
            m_entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
            m_entries.begin() + static_cast<std::ptrdiff_t>(box.end),
            [&](const Entry& a, const Entry& b) { return a.channel[bestChannel] < b.channel[bestChannel]; });
        long long total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += m_entries[i].count;
        long long seen = 0;
        // The split goes at the first index where the cumulative count reaches half. The loop
        // stops one before the end, so both halves keep at least one entry. Counts 5, 1, 1, 1
        // (total 8) split after the first entry, which leaves the heavy colour alone.
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            seen += m_entries[i].count;
            split = i + 1;
            if (seen * 2 >= total)
                break;
        }
        const Box upper{split, box.end};
        // `box` refers into the vector, and push_back may reallocate it, so box.end is updated
        // before the push.
        box.end = split;
        boxes.push_back(upper);
    }

    m_palette.clear();
    for (const Box& box : boxes)
        m_palette.push_back(average(box));
    // Cached indices belong to the previous palette.
    m_lookup.clear();
}

// The result is cached per colour, so repeated pixels cost one hash lookup.
int ColorQuantizer::indexOf(QRgb colour) const {
    colour |= 0xFF000000u;
    if (auto cached = m_lookup.constFind(colour); cached != m_lookup.constEnd())
        return cached.value();
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const int dr = qRed(colour) - qRed(m_palette[i]);
        const int dg = qGreen(colour) - qGreen(m_palette[i]);
        const int db = qBlue(colour) - qBlue(m_palette[i]);
        // Weighted towards green, to which the eye is most sensitive.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    m_lookup.insert(colour, best);
    return best;
}

} // namespace skin
