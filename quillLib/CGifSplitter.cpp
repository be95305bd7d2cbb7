/*
 * Cuts a GIF file into stand-alone single-image GIFs without decoding any pixels. walk() checks
 * the signature and reads the screen size and global colour table size from the header. It then
 * steps block by block, pairs each image with the graphic control extension before it and records
 * their byte offsets and lengths. frameFile() copies the header and global table, that extension
 * and the image blocks into a new buffer and ends it with a trailer.
 */
#include "CGifSplitter.h"

#include <algorithm>
#include <cstring>

namespace quillLib {

namespace {

constexpr std::size_t kHeaderSize = 13; // signature, version and logical screen descriptor
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::size_t kDescriptorSize = 9;

// GIF stores sizes and positions little-endian; each caller has already checked that both bytes
// lie inside the data.
int le16(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (d[at + 1] << 8);
}

std::size_t colourTableSize(std::uint8_t flags) {
    // With the table flag (bit 7) set, the low three bits n give 2^(n+1) entries of 3 bytes each.
    // Example: flags 0x82 give 3 × 2^3 = 24 bytes; without the flag there is no table.
    return (flags & 0x80) != 0 ? 3U * (1U << ((flags & 7) + 1)) : 0U;
}

/// Skips data sub-blocks starting at `pos`; false when the data ends before the terminator.
bool skipSubBlocks(std::span<const std::uint8_t> d, std::size_t& pos) {
    while (pos < d.size()) {
        const std::size_t length = d[pos++];
        if (length == 0) {
            return true;
        }
        if (length > d.size() - pos) {
            return false;
        }
        pos += length;
    }
    // Data that runs out before a zero-length block counts as truncated.
    return false;
}

bool hasGifSignature(std::span<const std::uint8_t> d) {
    return d.size() >= kHeaderSize &&
           (std::memcmp(d.data(), "GIF87a", 6) == 0 || std::memcmp(d.data(), "GIF89a", 6) == 0);
}

} // namespace

GifLayout CGifSplitter::walk(std::span<const std::uint8_t> d) {
    GifLayout layout;
    if (!hasGifSignature(d)) {
        return layout;
    }
    layout.isGif = true;
    layout.width = le16(d, 6);
    layout.height = le16(d, 8);
    layout.globalColourTableSize = colourTableSize(d[10]);
    std::size_t pos = kHeaderSize + layout.globalColourTableSize;

    GifFrameBlock pending; // graphic control of the next image
    while (pos < d.size()) {
        const std::size_t start = pos;
        const std::uint8_t introducer = d[pos++];
        if (introducer == kExtension) {
            if (pos >= d.size()) {
                break;
            }
            const std::uint8_t label = d[pos++];
            if (label == kGraphicControl) {
                pending = GifFrameBlock{}; // a later control extension replaces an earlier one
            }
            // The block's first byte is its declared size. The fields are read only when it
            // declares at least 4 and 5 bytes remain, and the disposal is bits 2..4 of the flags
            // byte.
            if (label == kGraphicControl && d.size() - pos >= 5 && d[pos] >= 4) {
                pending.disposal = (d[pos + 1] >> 2) & 7;
                pending.delay = le16(d, pos + 2);
            }
            if (!skipSubBlocks(d, pos)) {
                break;
            }
            // These are recorded after the sub-blocks are skipped, so the span covers introducer,
            // label, data and terminator.
            if (label == kGraphicControl) {
                pending.controlOffset = start;
                pending.controlLength = pos - start;
            }
        } else if (introducer == kImage) {
            if (d.size() - pos < kDescriptorSize + 1) {
                break;
            }
            GifFrameBlock frame = pending;
            frame.left = le16(d, pos);
            frame.top = le16(d, pos + 2);
            frame.width = le16(d, pos + 4);
            frame.height = le16(d, pos + 6);
            const std::size_t localTable = colourTableSize(d[pos + 8]);
            pos += kDescriptorSize;
            // The local table and the code-size byte must fit in what remains; a truncated image
            // ends the walk without being listed.
            if (d.size() - pos < localTable + 1) {
                break;
            }
            pos += localTable + 1; // colour table and the LZW minimum code size
            if (!skipSubBlocks(d, pos)) {
                break;
            }
            frame.imageOffset = start;
            frame.imageLength = pos - start;
            layout.frames.push_back(frame);
            // A control extension applies to the next image only.
            pending = GifFrameBlock{};
        } else {
            break; // trailer, or a byte that starts no block
        }
    }
    return layout;
}

std::vector<std::uint8_t> CGifSplitter::frameFile(std::span<const std::uint8_t> d, const GifLayout& layout,
                                                  const GifFrameBlock& frame) {
    std::vector<std::uint8_t> out;
    const std::size_t head = kHeaderSize + layout.globalColourTableSize;
    // Each range is checked against this data before copying, and the comparisons subtract instead
    // of adding so no sum can overflow. An empty result means the frame can't be cut from this
    // data.
    if (!layout.isGif || head > d.size() || frame.controlLength > d.size() ||
        frame.controlOffset > d.size() - frame.controlLength || frame.imageLength > d.size() ||
        frame.imageOffset > d.size() - frame.imageLength) {
        return out;
    }
    out.reserve(head + frame.controlLength + frame.imageLength + 1);
    out.insert(out.end(), d.begin(), d.begin() + static_cast<std::ptrdiff_t>(head));
    const auto control = d.subspan(frame.controlOffset, frame.controlLength);
    out.insert(out.end(), control.begin(), control.end());
    const auto image = d.subspan(frame.imageOffset, frame.imageLength);
    out.insert(out.end(), image.begin(), image.end());
    // The trailer ends the new file after its one image.
    out.push_back(kTrailer);
    return out;
}

} // namespace quillLib
