// Any bytes as a macro file: the reader takes the header bytes there are and at most 80 whole
// records, and what it read saves and reads back unchanged.

#include "FuzzFile.h"
#include "macro/MacroFile.h"

#include <algorithm>
#include <cstdint>

using namespace qx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto input = fuzz::scratchFile("input.qx");
    static const auto copy = fuzz::scratchFile("copy.qx");
    fuzz::writeInput(input, data, size);

    Macro macro;
    fuzz::check(readMacroFile(input, macro));
    const std::size_t records = size < kMacroHeaderSize ? 0 : (size - kMacroHeaderSize) / kMacroEventSize;
    fuzz::check(macro.events.size() == std::min<std::size_t>(records, kMacroMaxReadEvents));
    for (std::size_t i = 0; i < macro.events.size(); ++i) {
        const auto bytes = macro.events[i].bytes();
        fuzz::check(std::equal(bytes.begin(), bytes.end(), data + kMacroHeaderSize + i * kMacroEventSize));
    }

    std::filesystem::remove(copy);
    const bool written = writeMacroFile(macro, copy);
    fuzz::check(written == !macro.events.empty());
    if (written) {
        Macro back;
        fuzz::check(readMacroFile(copy, back));
        fuzz::check(back == macro);
    }
    return 0;
}
