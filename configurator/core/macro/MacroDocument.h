#pragma once

// The macro the editor shows and the file it belongs to. Every change (events inserted, changed or
// erased, the repeat set, a new macro, a recording) is saved to that file at once, atomically, and
// logged once as " : [<action>] <1 saved, 0 not>".

#include "core/macro/MacroEditing.h"
#include "core/macro/MacroFile.h"
#include "core/profile/EditRefusal.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace LOGGER {
class CLogger;
}

namespace qx {

/// What one change of the shown macro did.
struct MacroEdit {
    /// Why the change was refused before it reached the macro (None: taken). A refused change
    /// changes, saves and logs nothing.
    EditRefusal refusal = EditRefusal::None;
    bool written = false; ///< the file now holds the macro
};

/// LoopCountOutOfRange for a repeat count outside 1..65535, else None.
EditRefusal loopCountRefusal(long long count);

class MacroDocument {
public:
    explicit MacroDocument(LOGGER::CLogger& logger) : m_logger(logger) {}

    /// Shows the macro of `file` as the editor does (cut after the 40th key record); nothing is saved.
    EditorRead open(const std::filesystem::path& file);
    /// Holds `macro` for `file` without saving (a recording that has begun).
    void hold(const std::filesystem::path& file, Macro macro);
    /// No macro shown.
    void close();

    bool isOpen() const { return !m_path.empty(); }
    /// The shown macro's file; empty when none is shown.
    const std::filesystem::path& path() const { return m_path; }
    const Macro& macro() const { return m_macro; }
    std::size_t eventCount() const { return m_macro.events.size(); }

    /// The file was renamed from `from` to `to`: a document on `from` follows it.
    void renamed(const std::filesystem::path& from, const std::filesystem::path& to);

    /// Each of these changes the macro, then saves and logs it under `action`; `written` says
    /// whether the file was written (a macro without events leaves its file alone, except when its
    /// last event is erased, which leaves the header alone). Refused, with nothing changed, saved
    /// or logged: an index out of range (OutOfRange), a change that would leave the macro more
    /// than 40 key events (TooManyKeys), a repeat count outside 1..65535 (LoopCountOutOfRange).
    MacroEdit create(const std::filesystem::path& file, const char* action);
    MacroEdit insert(std::size_t index, const std::vector<MacroEvent>& events, const char* action);
    MacroEdit change(std::size_t index, const MacroEvent& event, const char* action);
    MacroEdit erase(std::size_t index, const char* action);
    /// The count is kept for "until released" as well, where it is not checked.
    MacroEdit setRepeat(MacroLoopMode mode, long long count, const char* action);
    /// The whole macro replaced (a finished recording).
    MacroEdit replace(Macro macro, const char* action);

    /// The refusal insert() would give for `keyRecords` more key events, for a front end that asks
    /// before it takes the user's input.
    EditRefusal insertRefusal(int keyRecords) const;

private:
    /// Takes `next` as the macro unless it breaks a limit, then saves it.
    MacroEdit take(Macro next, const char* action);
    MacroEdit save(const char* action);
    MacroEdit logged(const char* action, bool written);

    LOGGER::CLogger& m_logger;
    std::filesystem::path m_path;
    Macro m_macro;
};

} // namespace qx
