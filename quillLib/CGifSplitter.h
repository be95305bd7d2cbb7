#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillLib {

/// One image of a GIF file as the block walk found it: where its blocks lie in the file and what
/// its graphic control extension says.
struct GifFrameBlock {
    std::size_t controlOffset = 0; ///< graphic control extension, 0 bytes when the image has none
    std::size_t controlLength = 0;
    std::size_t imageOffset = 0; ///< image descriptor, local colour table and image data
    std::size_t imageLength = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = 0;    ///< hundredths of a second
    int disposal = 0; ///< bits 2..4 of the control flags
};

/// What the block walk learnt about a file.
struct GifLayout {
    bool isGif = false;
    int width = 0; ///< logical screen
    int height = 0;
    std::size_t globalColourTableSize = 0; ///< bytes
    std::vector<GifFrameBlock> frames;     ///< complete images only; a truncated last image is dropped
};

/// Walks the blocks of a GIF file (header, screen descriptor, colour tables, extensions, images,
/// trailer) and cuts it into one stand-alone GIF per image. Never reads outside the data and always
/// ends: every step consumes at least one byte, and a malformed block ends the walk.
class CGifSplitter {
public:
    static GifLayout walk(std::span<const std::uint8_t> data);
    /// A stand-alone GIF of one image: header, screen descriptor and global colour table, the
    /// image's graphic control extension and image blocks, then the trailer.
    static std::vector<std::uint8_t> frameFile(std::span<const std::uint8_t> data, const GifLayout& layout,
                                               const GifFrameBlock& frame);
    /// Display time of a frame in milliseconds: delay × 10, or 100 ms for delays of 4 or less.
    static int displayMs(int delay) { return delay <= 4 ? 100 : delay * 10; }
};

} // namespace quillLib
