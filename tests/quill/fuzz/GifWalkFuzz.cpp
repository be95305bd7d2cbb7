// Any input: the walk stays inside the data, ends, and reports only whole images; every
// stand-alone frame file walks again to exactly one image with the same graphic control.
#include "CGifSplitter.h"

#include <cstdlib>

using quillLib::CGifSplitter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const quillLib::GifLayout layout = CGifSplitter::walk(input);
    for (const quillLib::GifFrameBlock& frame : layout.frames) {
        if (frame.imageOffset + frame.imageLength > size ||
            frame.controlOffset + frame.controlLength > size) {
            std::abort();
        }
        const std::vector<std::uint8_t> file = CGifSplitter::frameFile(input, layout, frame);
        const quillLib::GifLayout single = CGifSplitter::walk(file);
        if (single.frames.size() != 1 || single.frames[0].delay != frame.delay ||
            single.frames[0].disposal != frame.disposal) {
            std::abort();
        }
    }
    return 0;
}
