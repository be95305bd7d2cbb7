// libFuzzer target for the walk over a library's export table: any bytes given as the file
// must be refused or walked without a crash, a hang or a read outside the image.
#include "core/device/ExportTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<char> image(data, data + size);
    std::vector<std::string> names;
    qx::exportNamesFromImage(image.data(), image.size(), names);
    return 0;
}
