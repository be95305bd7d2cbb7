#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

/// The library's settings file d.ini, in the program's data folder (the folder of the running
/// executable when it is writable). Lives only while InitTactlink reads the switches.
class CIniFile {
public:
    /// The settings file of the running program; nullptr when the object cannot be made.
    static std::unique_ptr<CIniFile> create();

    explicit CIniFile(std::filesystem::path path);
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
    virtual ~CIniFile() = default;

    const std::filesystem::path& path() const { return m_path; }

    /// Reads the file once. Only a regular file is read, without blocking; anything else in its
    /// place (a FIFO, a folder, a device) is named on standard error and read as a missing file.
    /// False when nothing was read.
    bool load();

    /// Integer value of key in section as load() found it; defaultValue when the file, the section or
    /// the key is missing or the value is not a number. Values beyond 32 bits are clamped.
    int32_t readInt(const char* section, const char* key, int32_t defaultValue) const;

private:
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    std::filesystem::path m_path;
    std::string m_content;
    bool m_loaded = false;
};
