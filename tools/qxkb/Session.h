#pragma once

#include "Commands.h"
#include "FileLock.h"
#include "core/device/CTactlinkLoader.h"
#include "core/logger/CLogger.h"

#include <chrono>
#include <cstdio>

namespace qx {
class ProfileStore;
struct ProfileConfig;
} // namespace qx

namespace qxkb {

/// The program log, the loader and the output streams one command works with.
struct Session {
    Session(const Folders& where, std::FILE* output, std::FILE* errors);

    /// How long to wait for another program (QXKB_WAIT), telling so on `err` once waiting begins.
    qx::LockWait waitFor(const char* what) const;
    /// Takes the lock of the profiles (store, macro library) for a change; false, with the message
    /// given, when another program kept it for the whole wait or it cannot be taken.
    bool lockProfiles(qx::FileLock& lock);

    const Folders& folders;
    /// How long a command waits for another program (QXKB_WAIT, read once).
    const std::chrono::seconds wait;
    LOGGER::CLogger log;
    qx::CTactlinkLoader loader;
    std::FILE* out;
    std::FILE* err;
};

/// Reads the configuration file into `store`. False (with the message given) when there is none,
/// or something else is in its place; with `exact` also when it is not exactly 26640 bytes long.
/// With `missingIsEmpty` a missing file is an empty store (the first change creates it).
bool readStore(Session& session, qx::ProfileStore& store, bool exact, bool missingIsEmpty = false);

/// Sends profile 1..3 to the keyboard as `apply` does: progress bar on a terminal, the slots sent
/// empty named. The profile is read from the configuration file once the keyboard is ours, so what
/// is sent is the profile as it is then. Gives the exit status.
int sendStoredProfile(Session& session, int profile);

} // namespace qxkb
