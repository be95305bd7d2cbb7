#include "Commands.h"

#include "device/CTactlinkLoader.h"
#include "device/DeviceCommands.h"
#include "logger/CLogger.h"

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
    const int status = reportDeviceResult(session, qx::checkKeyboard(session.loader));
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
    default:
        std::fprintf(err, "qxkb: this command is not built yet\n");
        return kExitUsage;
    }
}

} // namespace qxkb
