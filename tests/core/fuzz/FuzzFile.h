#pragma once

// The fuzz input as a file on disk, since the readers under test read files.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qx::fuzz {

/// Path of a per-process scratch file `name`, in a folder created on first use.
inline std::filesystem::path scratchFile(const std::string& name) {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("qxfuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder / name;
}

inline void writeInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) {
        __builtin_trap();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        __builtin_trap();
    }
    std::fclose(f);
}

/// Stops the run when an invariant does not hold.
inline void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace qx::fuzz
