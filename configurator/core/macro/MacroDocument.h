#pragma once

// The macro the editor shows and the file it belongs to. Every change (events inserted, changed or
// erased, the repeat set, a new macro, a recording) is saved to that file at once, atomically, and
// logged once as " : [<action>] <1 saved, 0 not>".

#include "core/macro/MacroEditing.h"
#include "core/macro/MacroFile.h"
#include "core/profile/EditRefusal.h"

#include <cstddef>
#include <filesystem>
#include <optional>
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
    /// The whole macro replaced (a finished recording). A recording without events that was held
    /// over the shown macro leaves it and its file as they were (and is not saved).
    MacroEdit replace(Macro macro, const char* action);

    /// The refusal insert() would give for `keyRecords` more key events, for a front end that asks
    /// before it takes the user's input.
    EditRefusal insertRefusal(int keyRecords) const;

    /// Each change above that was taken is a step of the shown macro's history (a recording, from
    /// its first held key to replace(), is one), up to kHistoryDepth steps; opening, creating or
    /// closing a macro starts a new history. undo() puts the macro back as it was before the
    /// last step and saves it, redo() makes the step again; both are logged under `action`.
    /// Refused (OutOfRange) when there is no step.
    static constexpr std::size_t kHistoryDepth = 200;
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    MacroEdit undo(const char* action);
    MacroEdit redo(const char* action);

private:
    /// Takes `next` as the macro unless it breaks a limit, then saves it.
    MacroEdit take(Macro next, const char* action);
    MacroEdit save(const char* action);
    /// save(), and a macro left without events keeps its header alone in its file.
    MacroEdit saveEmptied(const char* action);
    MacroEdit logged(const char* action, bool written);
    /// Keeps the macro as it was before a change that was taken.
    void remember(Macro before);
    void forget();
    /// The macro comes from the other side of the history.
    MacroEdit travel(std::vector<Macro>& from, std::vector<Macro>& to, const char* action);

    LOGGER::CLogger& m_logger;
    std::filesystem::path m_path;
    Macro m_macro;
    std::vector<Macro> m_undo;
    std::vector<Macro> m_redo;
    /// The macro before a recording began to be held, until replace() takes the recording.
    std::optional<Macro> m_beforeHold;
};

} // namespace qx
