#pragma once

#include "FileLock.h"

// A fresh folder for one test, removed with everything in it when the test ends, and the small
// whole-file helpers the tests use around it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace qx::test {

class TempFolder {
public:
    /// A new folder named after `tag` inside `base`, or inside the system's temporary folder when
    /// `base` is empty. The name carries the process id and a counter, so parallel test processes
    /// and several folders of one test never meet.
    explicit TempFolder(const std::string& tag = "qxtest", const std::filesystem::path& base = {}) {
        static int counter = 0;
        m_path = (base.empty() ? std::filesystem::temp_directory_path() : base) /
                 (tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// The entries of `folder` a save may leave: all but the data folder's lock file, which the first
/// change there creates and which stays.
inline std::ptrdiff_t savedEntryCount(const std::filesystem::path& folder) {
    std::ptrdiff_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename() != kDataLockFileName ? 1 : 0;
    }
    return count;
}

inline std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace qx::test
