/*
 * Carries out a parsed command line: help and shell completion print straight away, and every
 * other command builds a Session (folders, the wait read from QXKB_WAIT, a log in the data folder,
 * the device library loader and the two output streams) and hands it to a runner. Device runners
 * load the library, run one operation through quietly, and turn its result code into a message and
 * an exit status with reportDeviceResult. Commands that use the stored profiles read the store
 * with readStore first, which may demand the exact file size. sendStoredProfile runs the upload on
 * a second thread while this thread draws the progress bar, then names any macro slots that were
 * sent empty.
 */
#include "Commands.h"

#include "ProfileCommands.h"
#include "ProfileReport.h"
#include "ProgressBar.h"
#include "RegularFile.h"
#include "Session.h"
#include "StdoutToStderr.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/ConfigUpload.h"
#include "core/device/DeviceCommands.h"
#include "core/device/KeyboardDiagnosis.h"
#include "core/logger/CLogger.h"
#include "core/profile/ProfileStore.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <unistd.h>

namespace qxkb {

using qx::KeyboardDiagnosis;
using qx::KeyboardState;

namespace {

/// QXKB_WAIT in seconds: a whole number from 0 on; anything else is the default.
int waitSeconds() {
    // An unset or empty variable gives the default.
    const char* text = std::getenv(kWaitVariable);
    if (text == nullptr || *text == '\0') {
        return kDefaultWaitSeconds;
    }
    char* end = nullptr;
    // The end pointer checks that the whole text is a number: "30" gives 30, but "30s" stops at
    // 's' and gives the default, as do "-1" and anything over 86400 (one day), including values so
    // large that strtol overflows.
    const long seconds = std::strtol(text, &end, 10);
    return *end == '\0' && seconds >= 0 && seconds <= 24L * 3600 ? static_cast<int>(seconds)
                                                                 : kDefaultWaitSeconds;
}

/// Turns a device operation's result into a message and the exit status.
int reportDeviceResult(Session& session, int32_t result) {
    // The library path and the log path are built before the switch because several messages below
    // name them.
    const std::string library = (session.folders.program / qx::CTactlinkLoader::kLibraryFileName).string();
    const std::string log = session.log.path().string();
    switch (result) {
    // Success prints nothing here; each runner prints its own line.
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
    // The seconds printed are session.wait, the same wait the constructor gives the loader for the
    // device.
    case qx::kDeviceBusy:
        std::fprintf(session.err,
                     "qxkb: another program kept writing to the keyboard for %d s; nothing was sent (%s sets "
                     "the wait)\n",
                     static_cast<int>(session.wait.count()), kWaitVariable);
        return kExitBusy;
    case qx::kDeviceProfileUnreadable:
        std::fprintf(session.err,
                     "qxkb: %s could no longer be read as a configuration file when the keyboard was free; "
                     "nothing was sent\n",
                     qx::ProfileStore::fileIn(session.folders.data).c_str());
        return kExitFile;
    // Any other code, including transfer failures, is shown by its number.
    default:
        std::fprintf(session.err,
                     "qxkb: the keyboard did not take the command: it is not connected, this user may not "
                     "open its hidraw device, or a transfer failed (code %d); see %s\n",
                     static_cast<int>(result), log.c_str());
        return kExitDevice;
    }
}

/// Runs a device operation with the library's console lines on standard error.
template <typename Operation> qx::DeviceResult quietly(Operation operation) {
    StdoutToStderr console;
    return operation();
}

int runCheck(Session& session) {
    // Only check gives load an output stream (session.out); the other commands pass nullptr.
    session.loader.load(session.folders.program, session.out);
    const int status =
        reportDeviceResult(session, quietly([&] { return qx::checkLibraryInit(session.loader); }));
    if (status == kExitOk) {
        std::fprintf(session.out, "check: %s loaded and initialised\n", session.loader.libraryPath().c_str());
    }
    return status;
}

/// The keyboard back to its factory settings and then, as the window's button does, the profile's
/// record; a keyboard that did not take the reset leaves the record as it is.
int runReset(Session& session, const CommandLine& line) {
    session.loader.load(session.folders.program, nullptr);
    const int status =
        reportDeviceResult(session, quietly([&] { return qx::resetKeyboard(session.loader); }));
    // Returning here on a failed reset leaves the stored profile record untouched.
    if (status != kExitOk) {
        return status;
    }
    std::fprintf(session.out, "reset: the keyboard is back to its factory settings\n");
    // With keyboardOnly the store is left alone; otherwise the exit status is the one
    // restoreProfileDefaults returns.
    return line.keyboardOnly ? kExitOk : restoreProfileDefaults(line, session);
}

int runKeyCount(Session& session) {
    session.loader.load(session.folders.program, nullptr);
    // The count is printed only when the read reports done, so the initial 0 is never shown as a
    // result.
    int32_t count = 0;
    const int status =
        reportDeviceResult(session, quietly([&] { return qx::readKeyCount(session.loader, count); }));
    if (status == kExitOk) {
        std::fprintf(session.out, "%d\n", static_cast<int>(count));
    }
    return status;
}

int runApply(Session& session, int profile) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    // exact is true, so a short or oversized store is refused before the keyboard is touched. The
    // store object is not passed on: sendStoredProfile reads the profile from the file again.
    if (!readStore(session, store, true)) {
        return kExitFile;
    }
    return sendStoredProfile(session, profile);
}

int runShow(Session& session, int profile) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    // Not exact: a store of the wrong size is printed as far as it goes, after a warning.
    if (!readStore(session, store, false)) {
        return kExitFile;
    }
    std::fprintf(session.out, "Profile %d of %s\n", profile, store.file().c_str());
    printProfile(session.out, store.record(profile));
    return kExitOk;
}

int runMacro(Session& session, const std::string& file) {
    qx::Macro macro;
    const qx::FileKind kind = qx::fileKindAt(file);
    // A missing path is let through so that readMacroFile's failure reports it; any other kind,
    // such as a folder, is named with describeFileKind.
    if (kind != qx::FileKind::Regular && kind != qx::FileKind::Missing) {
        std::fprintf(session.err, "qxkb: %s is %s, not a macro file\n", file.c_str(),
                     qx::describeFileKind(kind));
        return kExitFile;
    }
    if (!qx::readMacroFile(file, macro)) {
        std::fprintf(session.err, "qxkb: cannot read the macro file %s\n", file.c_str());
        return kExitFile;
    }
    std::fprintf(session.out, "Macro %s\n", file.c_str());
    printMacro(session.out, macro);
    return kExitOk;
}

int runStatus(Session& session) {
    // The hidraw class folder and the device folder are checked before the library is loaded, so a
    // missing keyboard, a missing collection or a permission problem each get their own exit
    // status instead of a generic device error.
    const KeyboardDiagnosis diagnosis =
        qx::diagnoseKeyboard(session.folders.sysClassHidraw, session.folders.dev);
    if (diagnosis.state != KeyboardState::Ready) {
        return reportKeyboardProblem(diagnosis, session.err);
    }
    // Only a Ready keyboard gets the library loaded and its keys counted.
    session.loader.load(session.folders.program, nullptr);
    int32_t count = 0;
    const int status =
        reportDeviceResult(session, quietly([&] { return qx::readKeyCount(session.loader, count); }));
    if (status == kExitOk) {
        std::fprintf(session.out, "ready: the keyboard is at %s and reports %d keys\n",
                     diagnosis.node.c_str(), static_cast<int>(count));
    }
    return status;
}

} // namespace

Session::Session(const Folders& where, std::FILE* output, std::FILE* errors)
    : folders(where), wait(waitSeconds()), log(where.data / "log", ""), loader(log), out(output),
      err(errors) {
    // The body runs after every member is set, so the device wait uses the value read from
    // QXKB_WAIT.
    loader.setDeviceWait(waitFor("writing to the keyboard"));
}

qx::LockWait Session::waitFor(const char* what) const {
    std::FILE* messages = err;
    // Only the pointer `what` is captured, so the text must outlive the LockWait; both calls in
    // this file pass string literals.
    return {wait, [messages, what] {
                std::fprintf(messages, "qxkb: waiting for another program to finish %s\n", what);
            }};
}

bool Session::lockProfiles(qx::FileLock& lock) {
    // lockDataFolder is given the session's wait and a message callback that prints while it
    // waits.
    switch (qx::lockDataFolder(folders.data, waitFor("changing the profiles"), lock)) {
    case qx::LockResult::Held:
        return true;
    case qx::LockResult::Busy:
        std::fprintf(err,
                     "qxkb: another program kept changing the profiles for %d s; nothing was changed (%s "
                     "sets the wait)\n",
                     static_cast<int>(wait.count()), kWaitVariable);
        return false;
    // CannotOpen leaves the switch, as would any value not listed, and reaches the message below.
    case qx::LockResult::CannotOpen:
        break;
    }
    std::fprintf(err, "qxkb: cannot open %s to lock the profiles; nothing was changed\n",
                 qx::dataLockIn(folders.data).c_str());
    return false;
}

// Returns true when the caller may use the store. With missingIsEmpty, an absent store counts as
// usable, but only when the path really does not exist.
bool readStore(Session& session, qx::ProfileStore& store, bool exact, bool missingIsEmpty) {
    const std::string file = store.file().string();
    // With ec, file_size does not throw; on an error it returns the value of uintmax_t(-1), which
    // is then what the message prints.
    std::error_code ec;
    switch (store.readStore()) {
    case qx::StoreReadResult::Complete:
        return true;
    case qx::StoreReadResult::Missing:
        if (missingIsEmpty && qx::fileKindAt(store.file()) == qx::FileKind::Missing) {
            return true;
        }
        std::fprintf(session.err,
                     "qxkb: cannot read %s: there is no configuration yet (QXKeyboardDriver writes it at the "
                     "first change)\n",
                     file.c_str());
        return false;
    case qx::StoreReadResult::NotAFile:
        std::fprintf(session.err, "qxkb: cannot read %s: it is %s, not a configuration file\n", file.c_str(),
                     qx::describeFileKind(qx::fileKindAt(store.file())));
        return false;
    // Short and Oversized share one path: refused when exact, otherwise a warning and true.
    case qx::StoreReadResult::Short:
    case qx::StoreReadResult::Oversized:
        if (exact) {
            // Sending a cut or padded store would overwrite the keyboard's keys with zeros or garbage.
            std::fprintf(session.err,
                         "qxkb: %s is %ju bytes long, not %zu: it is not a configuration file this program "
                         "wrote, so it is not sent\n",
                         file.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(store.file(), ec)),
                         qx::ProfileStore::kFileSize);
            return false;
        }
        std::fprintf(session.err, "qxkb: warning: %s is not %zu bytes long; it was read as far as it goes\n",
                     file.c_str(), qx::ProfileStore::kFileSize);
        return true;
    }
    // Reached only for a result value outside the listed cases.
    return false;
}

int sendStoredProfile(Session& session, int profile) {
    session.loader.load(session.folders.program, nullptr);
    const std::filesystem::path storeFile = qx::ProfileStore::fileIn(session.folders.data);
    // Written by the upload thread and read by this one for the bar.
    std::atomic<int32_t> progress{0};
    // Filled by uploadProfile with the macro slots whose files could not be read.
    qx::SlotsNotRead notRead;
    // The bar is told whether standard error is a terminal.
    ProgressBar bar(session.err, isatty(fileno(session.err)) != 0);
    const qx::DeviceResult result = quietly([&] {
        // std::launch::async forces a separate thread so the loop below can poll it. The
        // by-reference captures stay valid because get() waits for the thread before quietly
        // returns.
        std::future<qx::DeviceResult> upload = std::async(std::launch::async, [&] {
            return qx::uploadProfile(
                session.loader,
                [&](qx::ProfileConfig& record) {
                    // The record is read from the file through this callback; when that read
                    // fails, the upload ends with kDeviceProfileUnreadable, which
                    // reportDeviceResult explains.
                    return qx::readStoredProfile(storeFile, profile, record, true);
                },
                progress, qx::macroLibraryIn(session.folders.data), &notRead);
        });
        // The bar is redrawn every 100 ms while the upload runs.
        while (upload.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            bar.show(progress);
        }
        return upload.get();
    });
    // The last progress value is drawn only when the upload succeeded.
    if (result == qx::kDeviceDone) {
        bar.show(progress);
    }
    // finish runs before any message below is written to the same stream.
    bar.finish();
    const int status = reportDeviceResult(session, result);
    if (status != kExitOk) {
        return status;
    }
    // The upload itself succeeded here; each empty slot is named, and the separate exit status
    // kExitMacroSentEmpty tells this partial result apart from full success.
    for (const qx::SlotNotRead& slot : notRead) {
        std::fprintf(session.err, "qxkb: macro slot %d was sent empty: %s is not read: %s\n", slot.slot,
                     slot.path.c_str(), slot.why.c_str());
    }
    if (!notRead.empty()) {
        std::fprintf(session.out, "apply: profile %d written to the keyboard, %zu macro slot(s) sent empty\n",
                     profile, notRead.size());
        return kExitMacroSentEmpty;
    }
    std::fprintf(session.out, "apply: profile %d written to the keyboard\n", profile);
    return kExitOk;
}

// Returns kExitOk only for Ready; the callers shown call it only for other states.
int reportKeyboardProblem(const KeyboardDiagnosis& diagnosis, std::FILE* err) {
    switch (diagnosis.state) {
    case KeyboardState::NoKeyboard:
        std::fprintf(err, "qxkb: no keyboard: no hidraw device of USB 1A86:0009 is connected\n");
        return kExitNoKeyboard;
    case KeyboardState::CollectionMissing: {
        // The message follows which collections are missing: with neither, both are named; without
        // the command collection, collection 1 is named; otherwise only the read-back collection
        // can be missing, so collection 2 is named.
        const bool command = diagnosis.hasCommandCollection();
        const bool readBack = diagnosis.hasReadBackCollection();
        std::fprintf(err,
                     "qxkb: the keyboard is connected (%s) but does not offer its %s: it is another device "
                     "with the same IDs, or its firmware differs\n",
                     diagnosis.node.c_str(),
                     !command && !readBack ? "configuration interfaces (vendor collections 1 and 2)"
                     : !command            ? "command interface (vendor collection 1)"
                                           : "key-count interface (vendor collection 2)");
        return kExitCollectionMissing;
    }
    case KeyboardState::NoPermission: {
        std::fprintf(err,
                     "qxkb: the keyboard is connected at %s, but this user may not open it (%s).\n"
                     "Install the udev rule %s (packaging/%s in the sources; "
                     "'make install' puts it in <prefix>/lib/udev/rules.d), then reload it:\n",
                     diagnosis.node.c_str(), std::strerror(diagnosis.decidingOpenError()), qx::kUdevRuleFile,
                     qx::kUdevRuleFile);
        // Each reload command is printed on its own indented line.
        for (const char* command : qx::kUdevRuleCommands) {
            std::fprintf(err, "  %s\n", command);
        }
        std::fprintf(err, "The rule gives access to the user logged in at the local seat (README: \"%s\").\n",
                     qx::kUdevReadmeSection);
        return kExitNoPermission;
    }
    case KeyboardState::Ready:
        break;
    }
    return kExitOk;
}

int runCommand(const CommandLine& line, const Folders& folders, std::FILE* out, std::FILE* err) {
    // Help and completion need no Session, so they neither open the log nor read QXKB_WAIT.
    if (line.command == Command::Help) {
        std::fputs(usageText(), out);
        return kExitOk;
    }
    if (line.command == Command::Complete) {
        // For completion, the profile field holds the index of the word to complete.
        for (const std::string& word :
             completeCommandLine(line.words, static_cast<std::size_t>(line.profile))) {
            std::fprintf(out, "%s\n", word.c_str());
        }
        return kExitOk;
    }
    Session session(folders, out, err);
    switch (line.command) {
    case Command::Check:
        return runCheck(session);
    case Command::Reset:
        return runReset(session, line);
    case Command::KeyCount:
        return runKeyCount(session);
    case Command::Apply:
        return runApply(session, line.profile);
    case Command::Show:
        return runShow(session, line.profile);
    case Command::Macro:
        return runMacro(session, line.file);
    case Command::Status:
        return runStatus(session);
    case Command::Light:
    case Command::Game:
    case Command::KeyColour:
    case Command::Assign:
    case Command::Import:
        // The commands that change the stored profiles, and import, share runProfileChange.
        return runProfileChange(line, session);
    case Command::Export:
        return runExport(line, session);
    case Command::List:
        return runList(line, session);
    // Listed so the switch covers every value; both were handled above, and reaching them returns
    // kExitUsage.
    case Command::Help:
    case Command::Complete:
        break;
    }
    return kExitUsage;
}

} // namespace qxkb
