#pragma once

// The macro the editor shows and the file it belongs to. Every change (events inserted, changed or
// erased, the repeat set, a new macro, a recording) is saved to that file at once, atomically, and
// logged once as " : [<action>] <1 saved, 0 not>".

#include "core/macro/MacroEditing.h"
#include "core/macro/MacroFile.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace LOGGER {
class CLogger;
}

namespace qx {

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

    /// Each of these changes the macro, then saves and logs it under `action`; the result says
    /// whether the file was written (a macro without events leaves its file alone: false, except
    /// when its last event is erased, which leaves the header alone). An index out of range changes
    /// and saves nothing (false).
    bool create(const std::filesystem::path& file, const char* action);
    bool insert(std::size_t index, const std::vector<MacroEvent>& events, const char* action);
    bool change(std::size_t index, const MacroEvent& event, const char* action);
    bool erase(std::size_t index, const char* action);
    bool setRepeat(MacroLoopMode mode, std::uint16_t count, const char* action);
    /// The whole macro replaced (a finished recording).
    bool replace(Macro macro, const char* action);

private:
    bool save(const char* action);
    bool logged(const char* action, bool written);

    LOGGER::CLogger& m_logger;
    std::filesystem::path m_path;
    Macro m_macro;
};

} // namespace qx
