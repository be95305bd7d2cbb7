/*
 * Finds the vendor library in the program folder, lists its export names, and opens it lazily with
 * dlopen. The first bind opens the library, and later binds look symbols up in the same handle.
 * load records whether "Reset" can be bound, and libraryMissing reports that result.
 */
#include "CTactlinkLoader.h"

#include "ExportTable.h"
#include "logger/CLogger.h"

#include <dlfcn.h>
#include <vector>

namespace qx {

CTactlinkLoader::CTactlinkLoader(LOGGER::CLogger& log) : log_(log) {}

CTactlinkLoader::~CTactlinkLoader() {
    release();
}

void CTactlinkLoader::release() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void CTactlinkLoader::load(const std::filesystem::path& programFolder, std::FILE* exportList) {
    const std::filesystem::path file = programFolder / kLibraryFileName;
    std::vector<std::string> names;
    // When the export names cannot all be read, the path is cleared below, so bind will not try to
    // open the file.
    const bool complete = readExportNames(file, names);
    if (exportList != nullptr) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Each export is written as its index, a tab and its name, then flushed so the list
            // can be read while the program runs.
            std::fprintf(exportList, "%d \t%s\n", static_cast<int>(i), names[i].c_str());
        }
        std::fflush(exportList);
    }
    // The old handle is closed before the path changes, so the next bind opens the new file.
    release();
    libraryPath_ = complete ? file.string() : std::string();

    // The flag stays true unless "Reset" binds. A missing file, a failed dlopen or a missing
    // symbol all count as missing.
    libraryMissing_ = true;
    if (bind("Reset") != nullptr) {
        libraryMissing_ = false;
    }
}

void* CTactlinkLoader::bind(const char* name) {
    if (handle_ == nullptr) {
        if (libraryPath_.empty()) {
            return nullptr;
        }
        // RTLD_NOW resolves every symbol at open time, so a library with unresolved references
        // fails here and not on a later call.
        handle_ = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            return nullptr;
        }
    }
    return dlsym(handle_, name);
}

void CTactlinkLoader::logNotBound(const char* name) {
    log_.debug(" : %s not found in library!\n\r\n", name);
}

} // namespace qx
