// Any bytes as a macro file: the reader takes the header bytes there are and at most 80 whole
// records, and what it read turns into the same file content again.

#include "FuzzCheck.h"
#include "core/macro/MacroFile.h"

#include <algorithm>
#include <cstdint>

using namespace qx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Macro macro;
    macroFromBytes(data, size, macro);
    const std::size_t records = size < kMacroHeaderSize ? 0 : (size - kMacroHeaderSize) / kMacroEventSize;
    fuzz::check(macro.events.size() == std::min<std::size_t>(records, kMacroMaxReadEvents));
    for (std::size_t i = 0; i < macro.events.size(); ++i) {
        const auto bytes = macro.events[i].bytes();
        fuzz::check(std::equal(bytes.begin(), bytes.end(), data + kMacroHeaderSize + i * kMacroEventSize));
    }

    const std::vector<std::uint8_t> saved = macroFileBytes(macro);
    fuzz::check(saved.size() == kMacroHeaderSize + kMacroEventSize * macro.events.size());
    const std::size_t common = std::min(size, kMacroHeaderSize);
    fuzz::check(std::equal(data, data + common, saved.begin()));
    Macro back;
    macroFromBytes(saved.data(), saved.size(), back);
    fuzz::check(back == macro);
    return 0;
}
