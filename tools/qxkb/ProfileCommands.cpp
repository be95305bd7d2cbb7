/*
 * Carries out the profile commands, export and list. Each change goes through changeProfile: lock
 * the profiles unless it is a dry run, run an optional preparation, read the store, apply the edit
 * to a scratch copy, then print the reports of a dry run, or write the macros, then the store,
 * once and send the stored profile. Import plans its macros in the preparation step and writes
 * them just before the store. Reset reuses the same path with sending turned off.
 */
#include "ProfileCommands.h"

#include "DryRunLoader.h"
#include "Session.h"
#include "core/device/ConfigUpload.h"
#include "core/files/FileBytes.h"
#include "core/i18n/Language.h"
#include "core/macro/MacroFile.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"
#include "core/profilefile/ProfileTransfer.h"
#include "core/requests/ProfileRequests.h"

#include <algorithm>
#include <functional>

namespace qxkb {

namespace {

using Change = qx::ProfileRequest;

/// The exit status of a refused request: a word the command does not take is a usage error.
int exitStatusOf(const qx::RequestRefusal& refusal) {
    return refusal.fault == qx::RequestFault::InvalidArgument ? kExitUsage : kExitRefused;
}

// Two lowercase hex digits a byte with no separators: bytes 0x0A 0xFF give "0aff".
std::string hexLine(const ReportBuffer& report) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(report.size() * 2);
    for (const std::uint8_t byte : report) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
    }
    return line;
}

/// Prints the reports an upload of `record` would send, one a line.
int printReports(Session& session, const qx::ProfileConfig& record) {
    // The dry-run loader records the reports instead of sending them, so uploadConfig runs
    // unchanged and only prints its output.
    DryRunLoader loader(session.log);
    std::atomic<int32_t> progress{0};
    qx::SlotsNotRead notRead;
    qx::uploadConfig(loader, record, progress, qx::macroLibraryIn(session.folders.data), &notRead);
    for (const ReportBuffer& report : loader.reports()) {
        std::fprintf(session.out, "%s\n", hexLine(report).c_str());
    }
    for (const qx::SlotNotRead& slot : notRead) {
        std::fprintf(session.err, "qxkb: macro slot %d would be sent empty: %s is not read: %s\n", slot.slot,
                     slot.path.c_str(), slot.why.c_str());
    }
    // The reports are printed either way; a macro file that could not be read only changes the
    // exit status.
    return notRead.empty() ? kExitOk : kExitMacroSentEmpty;
}

/// Runs `change` on a copy of the store that is never written; when every step was taken, the
/// profile's new record is written once and sent (or, in a dry run, its reports printed). The
/// profiles are locked from the read to the write, so the change is made on what the file holds
/// and no other program's change made meanwhile is lost. `prepare`, when given, runs first under
/// the lock (what it looks at in the macro library stays so until the write); an exit status other
/// than kExitOk ends the command with it.
int changeProfile(Session& session, const CommandLine& line, const char* name, const Change& change,
                  const std::function<bool(std::string&)>& beforeWrite = {},
                  const std::function<int()>& prepare = {}) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    qx::FileLock locked;
    // A dry run writes nothing, so it neither waits for nor takes the lock.
    if (!line.dryRun && !session.lockProfiles(locked)) {
        return kExitBusy;
    }
    // Runs under the lock and before the read, so what it finds still holds when the store is
    // written.
    if (prepare) {
        if (const int status = prepare(); status != kExitOk) {
            return status;
        }
    }
    // Not exact, and a missing file counts as an empty store, so the first change can create the
    // configuration file.
    if (!readStore(session, store, false, true)) {
        return kExitFile;
    }
    qx::ProfileConfig changed{};
    // A refusal that converts to true means the edit was not taken; the store on disk has not been
    // touched at that point.
    if (const qx::RequestRefusal refusal = qx::changeOnScratch(store, line.profile, change, changed)) {
        std::fprintf(session.err, "qxkb: %s; nothing was changed\n", refusal.why.c_str());
        return exitStatusOf(refusal);
    }
    // The dry run ends here: beforeWrite, the store write and the send are all skipped.
    if (line.dryRun) {
        return printReports(session, changed);
    }
    std::string why;
    // Runs before the store is written, so if it fails the configuration file keeps its old
    // contents.
    if (beforeWrite && !beforeWrite(why)) {
        std::fprintf(session.err, "qxkb: %s\n", why.c_str());
        return kExitWriteFailed;
    }
    store.record(line.profile) = changed;
    if (!store.writeStore()) {
        std::fprintf(session.err, "qxkb: cannot write %s; the profile was not changed\n",
                     store.file().c_str());
        return kExitWriteFailed;
    }
    // The lock is let go once the file holds the change, so the send below runs without it.
    locked.release();
    std::fprintf(session.out, "%s: profile %d written to %s\n", name, line.profile, store.file().c_str());
    // With --no-apply the write is the whole result; otherwise the exit status is the send's.
    return line.noApply ? kExitOk : sendStoredProfile(session, line.profile);
}

// Both words are checked before the editor is touched; a refused preset still refuses the whole
// change, and since the edit is on a scratch copy nothing reaches the file.
qx::RequestRefusal changeGame(const CommandLine& line, qx::ProfileEditor& editor) {
    const std::string& state = line.words[0];
    if (state != "on" && state != "off") {
        return qx::invalidArgument("game mode is 'on' or 'off', not '" + state + "'");
    }
    std::optional<int> preset;
    if (line.preset) {
        preset = qx::gamePresetFromName(*line.preset);
        if (!preset) {
            return qx::invalidArgument("no game preset is called '" + *line.preset +
                                       "' (0 to 3, or a name: qxkb list presets)");
        }
    }
    editor.setGameMode(state == "on");
    if (preset) {
        if (const qx::ProfileEdit edit = editor.selectGamePreset(*preset); !edit.accepted) {
            return qx::editRefused("game preset " + *line.preset, edit);
        }
    }
    return {};
}

// A positive line number adds the file:line prefix and the offending text below it; without one
// only the file and reason are shown.
void printFileError(Session& session, const std::string& file, const qx::ProfileTextError& error) {
    if (error.line > 0) {
        std::fprintf(session.err, "qxkb: %s:%d: %s\n  %d | %s\n", file.c_str(), error.line, error.why.c_str(),
                     error.line, error.text.c_str());
    } else {
        std::fprintf(session.err, "qxkb: %s: %s\n", file.c_str(), error.why.c_str());
    }
}

// The planImport and change lambdas share `plan` by reference: changeProfile runs prepare before
// the edit, so plan.record is filled before replaceProfile reads it. In a dry run the plan is
// still made but its macros are never written.
int runImport(const CommandLine& line, Session& session) {
    qx::ProfileDocument document;
    qx::ProfileTextError error;
    if (!qx::readProfileFile(line.file, document, error)) {
        printFileError(session, line.file, error);
        std::fprintf(session.err, "qxkb: nothing was changed\n");
        return kExitFile;
    }
    const std::string folder = qx::importFolderFor(line.file);
    if (folder.empty()) {
        std::fprintf(session.err, "qxkb: %s: the file's name gives no folder for its macros\n",
                     line.file.c_str());
        return kExitUsage;
    }
    qx::ProfileImport plan;
    // Planned under the profiles' lock: a macro another program puts in the library meanwhile is
    // seen (and not replaced without --force).
    const auto planImport = [&] {
        if (!qx::planProfileImport(document, qx::macroLibraryIn(session.folders.data), folder, line.force,
                                   plan, error)) {
            printFileError(session, line.file, error);
            std::fprintf(session.err, "qxkb: nothing was changed\n");
            return static_cast<int>(kExitRefused);
        }
        return static_cast<int>(kExitOk);
    };
    return changeProfile(
        session, line, "import",
        [&](qx::ProfileEditor& editor) -> qx::RequestRefusal {
            if (const qx::ProfileEdit edit = editor.replaceProfile(plan.record); !edit.accepted) {
                return qx::editRefused("the profile", edit);
            }
            return {};
        },
        [&](std::string& why) { return qx::writeImportedMacros(plan, why); }, planImport);
}

} // namespace

// The library path is computed once; the lambdas capture it and `line` by reference and run inside
// changeProfile. The words they read are expected to be there already from parsing the command
// line.
int runProfileChange(const CommandLine& line, Session& session) {
    const std::filesystem::path library = qx::macroLibraryIn(session.folders.data);
    switch (line.command) {
    case Command::Light:
        return changeProfile(session, line, "light", [&](qx::ProfileEditor& e) {
            return qx::changeLight({line.words[0], line.speed, line.brightness, line.colour}, e);
        });
    case Command::Game:
        return changeProfile(session, line, "game",
                             [&](qx::ProfileEditor& e) { return changeGame(line, e); });
    case Command::KeyColour:
        return changeProfile(session, line, "key-colour", [&](qx::ProfileEditor& e) {
            return qx::changeKeyColour(line.words[0], line.words[1], e);
        });
    case Command::Assign:
        return changeProfile(session, line, "assign", [&](qx::ProfileEditor& e) {
            return qx::assignKeyFunction(line.words[0], line.words[1], library, e);
        });
    case Command::Import:
        return runImport(line, session);
    default:
        return kExitUsage;
    }
}

// A copy with noApply set, so the reset record is written but never sent, whatever the command
// line said.
int restoreProfileDefaults(const CommandLine& line, Session& session) {
    CommandLine written = line;
    written.noApply = true;
    return changeProfile(session, written, "reset", [](qx::ProfileEditor& editor) -> qx::RequestRefusal {
        if (const qx::ProfileEdit edit = editor.restoreDefaults(); !edit.accepted) {
            return qx::editRefused("the profile", edit);
        }
        return {};
    });
}

// Reads without the profiles' lock and without treating a missing file as empty, so with no
// configuration file export fails with kExitFile.
int runExport(const CommandLine& line, Session& session) {
    qx::ProfileStore store(qx::ProfileStore::fileIn(session.folders.data));
    if (!readStore(session, store, false)) {
        return kExitFile;
    }
    qx::ProfileDocument document;
    std::string why;
    if (!qx::profileDocumentOf(store.record(line.profile), qx::macroLibraryIn(session.folders.data), document,
                               why)) {
        std::fprintf(session.err, "qxkb: profile %d cannot be exported: %s\n", line.profile, why.c_str());
        return kExitFile;
    }
    const std::string text = qx::profileText(document);
    // The text goes to the named file in one atomic write, so a failure leaves no half-written
    // export.
    if (!qx::writeFileAtomically(line.file, text.data(), text.size())) {
        std::fprintf(session.err, "qxkb: cannot write %s\n", line.file.c_str());
        return kExitWriteFailed;
    }
    std::fprintf(session.out, "export: profile %d written to %s\n", line.profile, line.file.c_str());
    return kExitOk;
}

/// `qxkb list LIST --language CODE`: the window's names of a list's rows in that language.
int runNamesList(const CommandLine& line, Session& session) {
    const std::vector<std::string> codes = qx::languageCodes();
    // An unknown code is a usage error that lists every known code, separated by ", ".
    if (std::find(codes.begin(), codes.end(), *line.language) == codes.end()) {
        std::string known;
        for (const std::string& code : codes) {
            known += (known.empty() ? "" : ", ") + code;
        }
        std::fprintf(session.err, "qxkb: no language '%s': %s\n", line.language->c_str(), known.c_str());
        return kExitUsage;
    }
    const std::vector<std::string> names = qx::windowNamesOf(line.words[0], *line.language);
    // An empty result means the list has no window names in any language.
    if (names.empty()) {
        std::fprintf(session.err, "qxkb: --language is for the lists modes, presets and media\n");
        return kExitUsage;
    }
    for (const std::string& name : names) {
        std::fprintf(session.out, "%s\n", name.c_str());
    }
    return kExitOk;
}

// With --language the window's names are printed; otherwise the command words, one a line.
int runList(const CommandLine& line, Session& session) {
    if (line.language) {
        return runNamesList(line, session);
    }
    const std::vector<std::string> words = qx::wordsOf(line.words[0]);
    if (words.empty()) {
        std::fprintf(session.err, "qxkb: no list '%s': modes, colours, presets, media or keys\n",
                     line.words[0].c_str());
        return kExitUsage;
    }
    for (const std::string& word : words) {
        std::fprintf(session.out, "%s\n", word.c_str());
    }
    return kExitOk;
}

} // namespace qxkb
