#pragma once

#include <QHash>
#include <QImage>
#include <QRgb>
#include <vector>

namespace skin {

// Chooses one palette of at most 256 colours for a set of pictures (median cut over their
// colour histogram; exact when they hold few enough colours) and maps colours to palette indices.
class ColorQuantizer {
public:
    // Counts the colours of an opaque picture.
    void addImage(const QImage& image);
    // Builds the palette; call after the last addImage.
    void build(int maxColours);

    const std::vector<QRgb>& palette() const { return m_palette; }
    // Index of the palette colour nearest to `colour` (exact for colours of an exact palette).
    int indexOf(QRgb colour) const;

private:
    struct Entry {
        int channel[3];
        long long count;
    };
    struct Box {
        std::size_t begin;
        std::size_t end;
    };
    int widestChannel(const Box& box, int* range) const;
    QRgb average(const Box& box) const;

    QHash<QRgb, long long> m_histogram;
    std::vector<Entry> m_entries;
    std::vector<QRgb> m_palette;
    mutable QHash<QRgb, int> m_lookup;
};

} // namespace skin
