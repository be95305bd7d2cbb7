#pragma once

#include "Commands.h"
#include "device/CTactlinkLoader.h"
#include "logger/CLogger.h"

#include <cstdio>

namespace qx {
class ProfileStore;
struct ProfileConfig;
} // namespace qx

namespace qxkb {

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

/// Reads the configuration file into `store`. False (with the message given) when there is none,
/// or something else is in its place; with `exact` also when it is not exactly 26640 bytes long.
/// With `missingIsEmpty` a missing file is an empty store (the first change creates it).
bool readStore(Session& session, qx::ProfileStore& store, bool exact, bool missingIsEmpty = false);

/// Sends a profile to the keyboard as `apply` does: progress bar on a terminal, the slots sent
/// empty named. Gives the exit status.
int uploadProfile(Session& session, const qx::ProfileConfig& record, int profile);

} // namespace qxkb
