#pragma once

#include "ReportFrames.h"
#include "core/device/CTactlinkLoader.h"

namespace qxkb {

/// Stands in for libtactlink.so in a dry run: KeySet, KeyMacroAndLight and GameModeLight keep the
/// reports the library would send for what they are given (the library's own report builder),
/// every other export succeeds and sends nothing. One at a time per thread.
class DryRunLoader : public qx::CTactlinkLoader {
public:
    explicit DryRunLoader(LOGGER::CLogger& log);
    ~DryRunLoader() override;

    void* bind(const char* name) override;
    /// A dry run sends nothing: it never waits for the keyboard.
    qx::LockResult lockDevice(qx::DeviceLock& lock) override;

    /// Every report so far, in the order the library would send them.
    const ReportFrames& reports() const { return m_reports; }

private:
    ReportFrames m_reports;
};

} // namespace qxkb
