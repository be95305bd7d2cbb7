#pragma once

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>

namespace LOGGER {

/// The program's plain-text log. Each line is a level tag, the local time
/// "YYYY-MM-DD hh:mm:ss " and the caller's message exactly as formatted (callers add their
/// own line breaks). The file is opened, appended to and closed for every line, so it can be
/// read, moved or deleted while the program runs; a deleted folder is created again.
/// Writers never report failure: a line that cannot be written is lost silently.
class CLogger {
public:
    /// Gives the current time; replaceable so tests can pin the clock.
    using Clock = std::time_t (*)();

    /// `folder` is created with all missing parents; an empty folder means the data folder.
    /// An empty `fileName` becomes "YYYYMMDD.log" of the local date at construction.
    CLogger(const std::filesystem::path& folder, const std::string& fileName, Clock clock = &currentTime);
    virtual ~CLogger();

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    /// The program's one instance: log/ in the data folder, named after the day of the first use.
    static CLogger& program();

    /// DEBUG line, printf-style.
    void debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// INFO line, printf-style.
    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// INFO line "<label>XX XX ... \r\n": every byte as two upper-case hex digits and a blank.
    void hexDump(const char* label, const void* bytes, std::size_t count);

    const std::filesystem::path& folder() const { return m_folder; }
    const std::filesystem::path& path() const { return m_path; }

    static std::time_t currentTime();

private:
    void write(int threshold, const char* tag, const char* format, va_list args);
    std::string timeStamp() const;

    static constexpr int kDebugThreshold = 1;
    static constexpr int kInfoThreshold = 4;

    const int m_level = 4;
    std::filesystem::path m_folder;
    std::string m_fileName;
    std::filesystem::path m_path;
    Clock m_clock;
    std::mutex m_lock;
    bool m_refusalReported = false; ///< a log file that is not a regular file is named once
};

} // namespace LOGGER
