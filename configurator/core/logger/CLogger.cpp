/*
 * Appends level-tagged, time-stamped lines to a log file that is opened and closed for each line,
 * so the file and its folder may vanish between writes. Each write formats the message twice
 * through vsnprintf (once to measure it, once into the line), makes the folder again and appends
 * under a mutex. The file name is fixed at construction and comes from the clock when none is
 * given.
 */
#include "core/logger/CLogger.h"

#include "AppFolder.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace LOGGER {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDebugTag = "[ DEBUG ]";
constexpr const char* kInfoTag = "[  INFO ]";

std::tm localTime(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

void createFolder(const fs::path& folder) {
    std::error_code ec;
    // The error_code overload never throws; a folder that cannot be made is ignored here.
    fs::create_directories(folder, ec);
}

} // namespace

std::time_t CLogger::currentTime() {
    return std::time(nullptr);
}

CLogger::CLogger(const fs::path& folder, const std::string& fileName, Clock clock)
    : m_folder(folder.empty() ? qx::dataFolder() : folder), m_fileName(fileName), m_clock(clock) {
    createFolder(m_folder);
    if (m_fileName.empty()) {
        const std::tm today = localTime(m_clock());
        char name[32];
        // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
        std::snprintf(name, sizeof name, "%04d%02d%02d.log", today.tm_year + 1900, today.tm_mon + 1,
                      today.tm_mday);
        m_fileName = name;
    }
    m_path = m_folder / m_fileName;
}

CLogger::~CLogger() = default;

CLogger& CLogger::program() {
    // A function-local static, so the day in its file name is the day of the first call and stays
    // for the whole run.
    static CLogger instance(qx::dataFolder() / "log", "");
    return instance;
}

void CLogger::debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(kDebugThreshold, kDebugTag, format, args);
    va_end(args);
}

void CLogger::info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(kInfoThreshold, kInfoTag, format, args);
    va_end(args);
}

void CLogger::hexDump(const char* label, const void* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string text(label != nullptr ? label : "");
    text.reserve(text.size() + 3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
        text += ' ';
    }
    info("%s \r\n", text.c_str());
}

std::string CLogger::timeStamp() const {
    const std::tm now = localTime(m_clock());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return stamp;
}

void CLogger::write(int threshold, const char* tag, const char* format, va_list args) {
    // With m_level fixed at 4, both DEBUG (threshold 1) and INFO (threshold 4) lines pass; only a
    // threshold above 4 would be dropped.
    if (m_level < threshold || format == nullptr) {
        return;
    }
    va_list measure;
    // The measuring call consumes its va_list, so it works on a copy and leaves args fresh for the
    // real formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // An empty message (length 0) or a format error (negative) writes nothing, not even the tag.
    if (length <= 0) {
        return;
    }
    std::string line = tag + timeStamp();
    const std::size_t messageStart = line.size();
    line.resize(messageStart + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(line.data() + messageStart, static_cast<std::size_t>(length) + 1, format, args);
    line.pop_back(); // the terminating NUL

    createFolder(m_folder);
    std::lock_guard<std::mutex> guard(m_lock);
    const qx::RegularFileOpen log = qx::openRegularFileForAppend(m_path);
    if (log.fd < 0) {
        // A missing file or a failed open of a regular file stays silent; any other kind of file
        // is reported to stderr once per logger.
        if (log.kind != qx::FileKind::Regular && log.kind != qx::FileKind::Missing && !m_refusalReported) {
            m_refusalReported = true;
            std::fprintf(stderr, "log: %s\n", log.problem(m_path).c_str());
        }
        return;
    }
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(log.fd, line.data() + written, line.size() - written);
        // An interrupted write is retried and a short write goes on from where it stopped; any
        // other failure drops the rest of the line.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(log.fd);
}

} // namespace LOGGER
