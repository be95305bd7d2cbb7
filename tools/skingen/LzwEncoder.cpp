#include "LzwEncoder.h"

#include <unordered_map>

namespace skin {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

class BitWriter {
public:
    void write(unsigned code, int bits) {
        m_buffer |= static_cast<std::uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.append(static_cast<char>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish() {
        if (m_count > 0)
            m_out.append(static_cast<char>(m_buffer & 0xFF));
        return m_out;
    }

private:
    QByteArray m_out;
    std::uint32_t m_buffer = 0;
    int m_count = 0;
};

} // namespace

QByteArray LzwEncoder::encode(const std::vector<std::uint8_t>& indices, int minCodeSize) {
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    BitWriter out;
    // Dictionary of strings longer than one symbol: (prefix code << 8 | next symbol) -> code.
    std::unordered_map<std::uint32_t, unsigned> table;
    table.reserve(kTableSize);
    int codeBits = minCodeSize + 1;
    unsigned nextCode = endCode + 1;
    auto reset = [&] {
        table.clear();
        codeBits = minCodeSize + 1;
        nextCode = endCode + 1;
    };

    out.write(clearCode, codeBits);
    if (indices.empty()) {
        out.write(endCode, codeBits);
        return out.finish();
    }
    unsigned prefix = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint8_t symbol = indices[i];
        const std::uint32_t key = (prefix << 8) | symbol;
        if (auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.write(prefix, codeBits);
        if (nextCode < kTableSize) {
            table.emplace(key, nextCode++);
            // The decoder adds its entries one code later than we do, so it widens its codes
            // when our next free code has passed the current width, not when it reaches it.
            if (nextCode > (1u << codeBits) && codeBits < kMaxCodeBits)
                ++codeBits;
        } else {
            out.write(clearCode, codeBits);
            reset();
        }
        prefix = symbol;
    }
    out.write(prefix, codeBits);
    // The decoder adds one more entry after the last code; if that fills the current width it
    // reads the end code one bit wider.
    if (nextCode == (1u << codeBits) && codeBits < kMaxCodeBits)
        ++codeBits;
    out.write(endCode, codeBits);
    return out.finish();
}

} // namespace skin
