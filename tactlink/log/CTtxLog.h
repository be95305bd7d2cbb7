#pragma once

#include "src/CTtxMutex.h"

#include <cstdio>
#include <filesystem>
#include <string>

/// The library's log file: log/<name> in the program's data folder, one line per message with
/// local time, level, tag and kernel thread id, rotated when it reaches the size limit.
///
/// One object exists from the first opening until closeLog(); the functions below manage it and
/// are called with the library lock held. The object's own lock serialises building and writing
/// a line and the rotation.
class CTtxLog {
public:
    static constexpr long kSizeLimit = 10485760; ///< 10 MiB
    static constexpr size_t kLineBufferSize = 32768;

    CTtxLog(std::filesystem::path folder, std::string fileName, int threshold);
    CTtxLog(const CTtxLog&) = delete;
    CTtxLog& operator=(const CTtxLog&) = delete;
    virtual ~CTtxLog();

    /// Creates the folder (one level) and opens the file for appending; false when it is not open.
    bool openFile();
    /// Writes one line when the level passes the threshold; rotates the file at the size limit.
    void writeLine(const char* tag, int level, const char* text);

private:
    void rotate();
    /// The file opened for appending when it is (or becomes) a regular file, without blocking;
    /// otherwise nullptr, and standard error says why.
    static std::FILE* openAppend(const std::filesystem::path& path);
    std::filesystem::path filePath() const { return m_folder / m_fileName; }

    CTtxMutex m_lock;
    std::filesystem::path m_folder;
    std::string m_fileName;
    int m_threshold;
    std::FILE* m_file = nullptr;
    std::string m_line;
};

/// Opens the library log under fileName (an empty name gives "hd.log") with the given threshold
/// (0 means 3). Does nothing and returns 0 when the log is already open; -1 when the file cannot
/// be opened (the log object stays, without a file, and drops its lines).
int openLog(const char* fileName, int threshold);
/// Closes and forgets the log; a later openLog starts a new one.
void closeLog();
/// Writes a line; opens "hd.log" with threshold 1 first when no log is open.
void writeLogLine(const char* tag, int level, const char* text);
