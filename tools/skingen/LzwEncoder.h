#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace skin {

// The variable-length LZW of the GIF format: codes grow from minCodeSize + 1 up to 12 bits, a clear
// code starts the stream and follows every full table, the end code closes it. Bits are packed
// least significant first. The result is the raw code stream, not yet cut into sub-blocks.
class LzwEncoder {
public:
    static QByteArray encode(const std::vector<std::uint8_t>& indices, int minCodeSize);
};

} // namespace skin
