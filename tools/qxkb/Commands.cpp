#include "Commands.h"

#include "ProfileReport.h"
#include "ProgressBar.h"
#include "device/CTactlinkLoader.h"
#include "device/ConfigUpload.h"
#include "device/DeviceCommands.h"
#include "logger/CLogger.h"
#include "mainwnd/ProfileStore.h"

#include <chrono>
#include <future>
#include <unistd.h>

namespace qxkb {

namespace {

/// The program log, the loader and the output streams one command works with.
struct Session {
    Session(const Folders& where, std::FILE* output, std::FILE* errors)
        : folders(where), log(where.data / "log", ""), loader(log), out(output), err(errors) {}

    const Folders& folders;
    LOGGER::CLogger log;
    qx::CTactlinkLoader loader;
    std::FILE* out;
    std::FILE* err;
};

/// Turns a device operation's result into a message and the exit status.
int reportDeviceResult(Session& session, int32_t result) {
    const std::string library = (session.folders.program / qx::CTactlinkLoader::kLibraryFileName).string();
    const std::string log = session.log.path().string();
    switch (result) {
    case qx::kDeviceDone:
        return kExitOk;
    case qx::kDeviceLibraryMissing:
        std::fprintf(session.err, "qxkb: %s is missing or is not a usable device library\n", library.c_str());
        return kExitLibrary;
    case qx::kDeviceInitFailed:
        std::fprintf(session.err,
                     "qxkb: the device library could not be initialised (no HID support?); see %s\n",
                     log.c_str());
        return kExitLibrary;
    default:
        std::fprintf(session.err,
                     "qxkb: the keyboard did not take the command: it is not connected, this user may not "
                     "open its hidraw device, or a transfer failed (code %d); see %s\n",
                     static_cast<int>(result), log.c_str());
        return kExitDevice;
    }
}

int runCheck(Session& session) {
    session.loader.load(session.folders.program, session.out);
    const int status = reportDeviceResult(session, qx::checkLibraryInit(session.loader));
    if (status == kExitOk) {
        std::fprintf(session.out, "check: %s loaded and initialised\n", session.loader.libraryPath().c_str());
    }
    return status;
}

int runReset(Session& session) {
    session.loader.load(session.folders.program, nullptr);
    const int status = reportDeviceResult(session, qx::resetKeyboard(session.loader));
    if (status == kExitOk) {
        std::fprintf(session.out, "reset: the keyboard is back to its factory settings\n");
    }
    return status;
}

int runKeyCount(Session& session) {
    session.loader.load(session.folders.program, nullptr);
    int32_t count = 0;
    const int status = reportDeviceResult(session, qx::readKeyCount(session.loader, count));
    if (status == kExitOk) {
        std::fprintf(session.out, "%d\n", static_cast<int>(count));
    }
    return status;
}

/// Reads the configuration file into `store`; false (with the message given) when there is none.
bool readStore(Session& session, qx::ProfileStore& store) {
    const std::string file = store.file().string();
    switch (store.readStore()) {
    case qx::StoreReadResult::Complete:
        return true;
    case qx::StoreReadResult::Missing:
        std::fprintf(session.err,
                     "qxkb: cannot read %s: there is no configuration yet (QXKeyboardDriver writes it at the "
                     "first change)\n",
                     file.c_str());
        return false;
    case qx::StoreReadResult::Short:
    case qx::StoreReadResult::Oversized:
        std::fprintf(session.err, "qxkb: warning: %s is not %zu bytes long; it was read as far as it goes\n",
                     file.c_str(), qx::ProfileStore::kFileSize);
        return true;
    }
    return false;
}

int runApply(Session& session, int profile) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    if (!readStore(session, store)) {
        return kExitFile;
    }
    session.loader.load(session.folders.program, nullptr);
    std::atomic<int32_t> progress{0};
    const qx::ProfileConfig& record = store.record(profile);
    std::future<qx::DeviceResult> upload =
        std::async(std::launch::async, [&] { return qx::uploadConfig(session.loader, record, progress); });
    ProgressBar bar(session.err, isatty(fileno(session.err)) != 0);
    while (upload.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        bar.show(progress);
    }
    const int32_t result = upload.get();
    if (result == qx::kDeviceDone) {
        bar.show(progress);
    }
    bar.finish();
    const int status = reportDeviceResult(session, result);
    if (status == kExitOk) {
        std::fprintf(session.out, "apply: profile %d written to the keyboard\n", profile);
    }
    return status;
}

int runShow(Session& session, int profile) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    if (!readStore(session, store)) {
        return kExitFile;
    }
    std::fprintf(session.out, "Profile %d of %s\n", profile, store.file().c_str());
    printProfile(session.out, store.record(profile));
    return kExitOk;
}

int runMacro(Session& session, const std::string& file) {
    qx::Macro macro;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec) || !qx::readMacroFile(file, macro)) {
        std::fprintf(session.err, "qxkb: cannot read the macro file %s\n", file.c_str());
        return kExitFile;
    }
    std::fprintf(session.out, "Macro %s\n", file.c_str());
    printMacro(session.out, macro);
    return kExitOk;
}

} // namespace

int runCommand(const CommandLine& line, const Folders& folders, std::FILE* out, std::FILE* err) {
    if (line.command == Command::Help) {
        std::fputs(usageText(), out);
        return kExitOk;
    }
    Session session(folders, out, err);
    switch (line.command) {
    case Command::Check:
        return runCheck(session);
    case Command::Reset:
        return runReset(session);
    case Command::KeyCount:
        return runKeyCount(session);
    case Command::Apply:
        return runApply(session, line.profile);
    case Command::Show:
        return runShow(session, line.profile);
    case Command::Macro:
        return runMacro(session, line.file);
    case Command::Help:
        break;
    }
    return kExitUsage;
}

} // namespace qxkb
