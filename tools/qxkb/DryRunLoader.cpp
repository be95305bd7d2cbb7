#include "DryRunLoader.h"

#include <cstring>
#include <tactlink/tactlink.h>

namespace qxkb {

namespace {

// The exports are plain C functions: they find the loader's list through this pointer.
thread_local ReportFrames* t_reports = nullptr;

// Appends to whichever loader is current on this thread, keeping the order of the calls.
void keep(ReportFrames frames) {
    t_reports->insert(t_reports->end(), frames.begin(), frames.end());
}

int32_t succeed() {
    return kOk;
}

int32_t keySet(const uint8_t* data, int32_t len) {
    keep(keySetReports(data, static_cast<size_t>(len)));
    return kOk;
}

// Walks the linked list from `first` to the null `next`, so the builder gets the nodes in the
// order the caller chained them.
int32_t keyMacroAndLight(const MacroLightNode* first) {
    std::vector<const MacroLightNode*> nodes;
    for (const MacroLightNode* node = first; node != nullptr; node = node->next) {
        nodes.push_back(node);
    }
    keep(macroAndLightReports(nodes));
    return kOk;
}

int32_t gameModeLight(const uint8_t* data, int32_t len) {
    keep(gameModeLightReports(data, static_cast<size_t>(len)));
    return kOk;
}

} // namespace

DryRunLoader::DryRunLoader(LOGGER::CLogger& log) : CTactlinkLoader(log) {
    t_reports = &m_reports;
    setLibraryMissing(false);
}

DryRunLoader::~DryRunLoader() {
    t_reports = nullptr;
}

qx::LockResult DryRunLoader::lockDevice(qx::DeviceLock& /*lock*/) {
    return qx::LockResult::Held;
}

// Names other than the five listed get null.
void* DryRunLoader::bind(const char* name) {
    if (std::strcmp(name, "KeySet") == 0) {
        return reinterpret_cast<void*>(&keySet);
    }
    if (std::strcmp(name, "KeyMacroAndLight") == 0) {
        return reinterpret_cast<void*>(&keyMacroAndLight);
    }
    if (std::strcmp(name, "GameModeLight") == 0) {
        return reinterpret_cast<void*>(&gameModeLight);
    }
    if (std::strcmp(name, "InitTactlink") == 0 || std::strcmp(name, "FreeTactlink") == 0) {
        return reinterpret_cast<void*>(&succeed);
    }
    return nullptr;
}

} // namespace qxkb
