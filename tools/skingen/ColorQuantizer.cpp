#include "ColorQuantizer.h"

#include <algorithm>
#include <limits>

namespace skin {

void ColorQuantizer::addImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++histogram_[line[x] | 0xFF000000u];
    }
}

int ColorQuantizer::widestChannel(const Box& box, int* range) const {
    int best = 0;
    *range = -1;
    for (int c = 0; c < 3; ++c) {
        int lo = 255;
        int hi = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            lo = std::min(lo, entries_[i].channel[c]);
            hi = std::max(hi, entries_[i].channel[c]);
        }
        if (hi - lo > *range) {
            *range = hi - lo;
            best = c;
        }
    }
    return best;
}

QRgb ColorQuantizer::average(const Box& box) const {
    long long sum[3] = {0, 0, 0};
    long long total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<long long>(entries_[i].channel[c]) * entries_[i].count;
        total += entries_[i].count;
    }
    auto mean = [&](int c) { return static_cast<int>((sum[c] + total / 2) / total); };
    return qRgb(mean(0), mean(1), mean(2));
}

void ColorQuantizer::build(int maxColours) {
    entries_.clear();
    for (auto it = histogram_.constBegin(); it != histogram_.constEnd(); ++it)
        entries_.push_back({{qRed(it.key()), qGreen(it.key()), qBlue(it.key())}, it.value()});
    // A stable order keeps the output byte-identical from run to run.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(a.channel, a.channel + 3, b.channel, b.channel + 3);
    });

    std::vector<Box> boxes;
    if (!entries_.empty())
        boxes.push_back({0, entries_.size()});
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box whose colours spread furthest along one channel, at its weighted median.
        int bestBox = -1;
        int bestRange = 0;
        int bestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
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
        std::stable_sort(
            entries_.begin() + static_cast<std::ptrdiff_t>(box.begin),
            entries_.begin() + static_cast<std::ptrdiff_t>(box.end),
            [&](const Entry& a, const Entry& b) { return a.channel[bestChannel] < b.channel[bestChannel]; });
        long long total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += entries_[i].count;
        long long seen = 0;
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            seen += entries_[i].count;
            split = i + 1;
            if (seen * 2 >= total)
                break;
        }
        const Box upper{split, box.end};
        box.end = split;
        boxes.push_back(upper);
    }

    palette_.clear();
    for (const Box& box : boxes)
        palette_.push_back(average(box));
    lookup_.clear();
}

int ColorQuantizer::indexOf(QRgb colour) const {
    colour |= 0xFF000000u;
    if (auto cached = lookup_.constFind(colour); cached != lookup_.constEnd())
        return cached.value();
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const int dr = qRed(colour) - qRed(palette_[i]);
        const int dg = qGreen(colour) - qGreen(palette_[i]);
        const int db = qBlue(colour) - qBlue(palette_[i]);
        // Weighted towards green, to which the eye is most sensitive.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    lookup_.insert(colour, best);
    return best;
}

} // namespace skin
