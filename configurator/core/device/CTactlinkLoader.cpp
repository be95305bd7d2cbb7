/*
 * Loads the device library by path at run time. load() reads the library's export names, writes
 * them out when a list is asked for, and drops any library already open. It then judges the
 * library usable if "Reset" binds, and that bind is what opens the library. bind() opens the
 * library once, lazily, and looks up each name. release() waits for every device job before it
 * closes the library.
 */
#include "core/device/CTactlinkLoader.h"

#include "core/device/CDeviceJob.h"
#include "core/device/DeviceLock.h"
#include "core/device/ExportTable.h"
#include "core/logger/CLogger.h"

#include <dlfcn.h>
#include <vector>

namespace qx {

CTactlinkLoader::CTactlinkLoader(LOGGER::CLogger& log) : m_log(log) {}

CTactlinkLoader::~CTactlinkLoader() {
    release();
}

void CTactlinkLoader::release() {
    if (m_handle != nullptr) {
        // No device job may still be running inside the library when it goes (a key-count read
        // the window started may outlive the window).
        CDeviceJob::waitForAll();
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void CTactlinkLoader::load(const std::filesystem::path& programFolder, std::FILE* exportList) {
    const std::filesystem::path file = programFolder / kLibraryFileName;
    std::vector<std::string> names;
    // An incomplete examination leaves the path empty, so bind() opens nothing and the library
    // counts as missing.
    const bool complete = readExportNames(file, names);
    if (exportList != nullptr) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::fprintf(exportList, "%d \t%s\n", static_cast<int>(i), names[i].c_str());
        }
        std::fflush(exportList);
    }
    // Closing first makes the next bind() open the file examined now rather than keep an older
    // handle.
    release();
    m_libraryPath = complete ? file.string() : std::string();

    m_libraryMissing = true;
    if (bind("Reset") != nullptr) {
        m_libraryMissing = false;
    }
}

void* CTactlinkLoader::bind(const char* name) {
    if (m_handle == nullptr) {
        if (m_libraryPath.empty()) {
            return nullptr;
        }
        // RTLD_NOW resolves every symbol at open, so a library with unresolved symbols fails here.
        m_handle = dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            return nullptr;
        }
    }
    return dlsym(m_handle, name);
}

LockResult CTactlinkLoader::lockDevice(DeviceLock& lock) {
    return DeviceLock::acquire(m_deviceWait, lock);
}

void CTactlinkLoader::logNotBound(const char* name) {
    m_log.debug(" : %s not found in library!\n\r\n", name);
}

} // namespace qx
