#pragma once

#include "FileLock.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace LOGGER {
class CLogger;
}

namespace qx {

class DeviceLock;

/// The program's side of libtactlink.so: finds the library in the program folder, examines
/// its export table, loads it once and binds its exports by name. The library is never
/// linked; every operation binds each export anew just before calling it.
class CTactlinkLoader {
public:
    /// File name of the device library in the program folder.
    static constexpr const char* kLibraryFileName = "libtactlink.so";

    explicit CTactlinkLoader(LOGGER::CLogger& log);
    virtual ~CTactlinkLoader();

    CTactlinkLoader(const CTactlinkLoader&) = delete;
    CTactlinkLoader& operator=(const CTactlinkLoader&) = delete;

    /// Examines `programFolder`/libtactlink.so, printing its export names as "%d \t%s\n" to
    /// `exportList` (nothing when null), and decides libraryMissing() by binding "Reset".
    void load(const std::filesystem::path& programFolder, std::FILE* exportList);

    /// The export's entry point, loading the library on first use; null when the library
    /// cannot be loaded or does not export `name`.
    virtual void* bind(const char* name);

    /// How long a device operation waits for another program's sequence of reports to end (30 s
    /// unless set), and who hears that it waits.
    void setDeviceWait(LockWait wait) { m_deviceWait = std::move(wait); }
    /// Takes the keyboard's device lock for a sequence of reports, waiting as setDeviceWait() said.
    /// A loader that stands in for the library without a keyboard (a dry run) locks nothing.
    virtual LockResult lockDevice(DeviceLock& lock);

    /// True when the library was unusable at load (also before load ran); decided once.
    bool libraryMissing() const { return m_libraryMissing; }
    /// The examined library's path; empty when the examination failed.
    const std::string& libraryPath() const { return m_libraryPath; }
    LOGGER::CLogger& log() const { return m_log; }

    static constexpr int32_t kNotBound = 0;
    static constexpr std::chrono::milliseconds kDefaultDeviceWait{30000};

protected:
    /// For a loader that stands in for the library without loading one.
    void setLibraryMissing(bool missing) { m_libraryMissing = missing; }

private:
    friend class DeviceSession;

    /// Binds `name` and calls it with `args`. An export that cannot be bound is logged and
    /// gives kNotBound, which no export returns and every caller treats as a failure. Only a
    /// DeviceSession calls the library, so every command runs under the device lock.
    template <typename Fn, typename... Args> int32_t call(const char* name, Args... args) {
        void* entry = bind(name);
        if (entry == nullptr) {
            logNotBound(name);
            return kNotBound;
        }
        return reinterpret_cast<Fn>(entry)(args...);
    }

    void logNotBound(const char* name);
    void release();

    LOGGER::CLogger& m_log;
    std::string m_libraryPath;
    void* m_handle = nullptr;
    bool m_libraryMissing = true;
    LockWait m_deviceWait{kDefaultDeviceWait, {}};
};

} // namespace qx
