/*
 * Keeps a single CTtxLog behind logObject(); openLog creates it, closeLog destroys it, and
 * writeLogLine opens it on demand. writeLine builds each line in m_line and writes and flushes it.
 * Once the file position reaches the size limit, it renames the file and opens a fresh one under
 * the same path.
 */
#include "CTtxLog.h"

#include "AppFolder.h"
#include "LogSwitches.h"
#include "RegularFile.h"
#include "src/CTtxAutoLock.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR"};
// 32768 - 20 = 32748 characters per line at most (head plus text), so m_line stays within the
// capacity reserved in the constructor.
constexpr size_t kLineLimit = CTtxLog::kLineBufferSize - 20;

/// The one log object of the library; created and destroyed under the library lock.
std::unique_ptr<CTtxLog>& logObject() {
    static std::unique_ptr<CTtxLog> object;
    return object;
}

/// The local time in a format that takes year, month, day, hour, minute and second.
std::string localTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[96];
    // The format receives six ints in the order year, month, day, hour, minute, second. Output
    // longer than 95 characters is cut by snprintf.
    std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return text;
}

} // namespace

std::FILE* CTtxLog::openAppend(const std::filesystem::path& path) {
    const qx::RegularFileOpen log = qx::openRegularFileForAppend(path);
    if (log.fd < 0) {
        // A missing file gives nullptr without a message; any other problem is named on standard
        // error.
        if (log.kind != qx::FileKind::Missing) {
            std::fprintf(stderr, "tactlink: %s\n", log.problem(path).c_str());
        }
        return nullptr;
    }
    std::FILE* file = ::fdopen(log.fd, "a");
    // When fdopen fails, no FILE owns the descriptor, so it is closed here to avoid leaking it.
    if (file == nullptr) {
        ::close(log.fd);
    }
    return file;
}

CTtxLog::CTtxLog(std::filesystem::path folder, std::string fileName, int threshold)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName)), m_threshold(threshold) {
    m_line.reserve(kLineBufferSize);
}

CTtxLog::~CTtxLog() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool CTtxLog::openFile() {
    // One level only: the data folder itself exists.
    ::mkdir(m_folder.c_str(), 0777);
    m_file = openAppend(filePath());
    return m_file != nullptr;
}

void CTtxLog::writeLine(const char* tag, int level, const char* text) {
    // A threshold of 0 turns the log off. Rejecting levels outside 1..5 also keeps
    // kLevelNames[level - 1] in range.
    if (m_threshold == 0 || level < m_threshold || level < kLevelTrace || level > kLevelError) {
        return;
    }
    CTtxAutoLock guard(&m_lock);
    char head[192];
    std::snprintf(head, sizeof head, "%s %7s %-8s %-5d ", localTime("%04d-%02d-%02d %02d:%02d:%02d ").c_str(),
                  kLevelNames[level - 1], tag, static_cast<int>(::gettid()));
    m_line.assign(head);
    // The text gets what the head leaves. With a 60-character head, at most 32688 characters of
    // text are appended. The inner min keeps the subtraction from wrapping if the head were longer
    // than the limit.
    m_line.append(text, std::min(std::strlen(text), kLineLimit - std::min(kLineLimit, m_line.size())));
    // Without a file, the line is built and then dropped.
    if (m_file == nullptr) {
        return;
    }
    std::fwrite(m_line.data(), 1, m_line.size(), m_file);
    // Flushing before ftell makes the position count every byte written so far.
    std::fflush(m_file);
    if (std::ftell(m_file) >= kSizeLimit) {
        rotate();
    }
}

void CTtxLog::rotate() {
    std::fclose(m_file);
    const std::string rotated =
        m_folder.string() + "/" + m_fileName + "-" + localTime("%04d%02d%02d%02d%02d%02d ") + ".log";
    // The rename result is not checked. If the reopen fails, m_file stays null and later lines are
    // dropped by the check above.
    std::rename(filePath().c_str(), rotated.c_str());
    m_file = openAppend(filePath());
}

int openLog(const char* fileName, int threshold) {
    std::unique_ptr<CTtxLog>& object = logObject();
    // A second open keeps the existing name and threshold and reports success.
    if (object) {
        return 0;
    }
    std::string name = fileName != nullptr ? std::string(fileName).substr(0, 256) : std::string();
    if (name.empty()) {
        name = "hd.log";
    }
    try {
        // Threshold 0 becomes 3 (INFO). An exception while building the path or the object gives
        // -1 and leaves no object.
        object = std::make_unique<CTtxLog>(qx::dataFolder() / "log", name, threshold != 0 ? threshold : 3);
    } catch (const std::exception&) {
        return -1;
    }
    // When the file does not open, the object still stays, so writeLogLine will not try again
    // until closeLog.
    return object->openFile() ? 0 : -1;
}

void closeLog() {
    logObject().reset();
}

void writeLogLine(const char* tag, int level, const char* text) {
    // Auto-opening uses threshold TRACE, so every valid level is written. If that open fails, this
    // line is dropped.
    if (!logObject() && openLog("hd.log", kLevelTrace) != 0) {
        return;
    }
    if (logObject()) {
        logObject()->writeLine(tag, level, text);
    }
}
