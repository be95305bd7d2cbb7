#pragma once

// The large macro library the benchmarks open: folders "Folder 0".. each holding macros
// "macro 0.qx".. with the same bytes.

#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx::test {

inline constexpr int kBenchFolders = 50;
inline constexpr int kBenchMacrosPerFolder = 20;

/// Writes the library below `root` and returns its folders in order.
inline std::vector<std::filesystem::path> makeBenchLibrary(const std::filesystem::path& root,
                                                           const std::string& macroBytes,
                                                           int folders = kBenchFolders,
                                                           int macrosPerFolder = kBenchMacrosPerFolder) {
    std::vector<std::filesystem::path> made;
    for (int f = 0; f < folders; ++f) {
        const std::filesystem::path folder = root / ("Folder " + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int m = 0; m < macrosPerFolder; ++m) {
            writeText(folder / ("macro " + std::to_string(m) + ".qx"), macroBytes);
        }
        made.push_back(folder);
    }
    return made;
}

} // namespace qx::test
