/*
 * Holds the macro open in the editor, its path, and undo and redo stacks of whole Macro copies;
 * each edit that succeeds is written to the file at once and logged. Edits build the next macro,
 * pass it through take() for the key limit, push the old one with remember() and then save();
 * erase, undo and redo go through saveEmptied so that a macro left without events clears the
 * file's events. hold() shows an unsaved macro while m_beforeHold keeps the one it hid.
 */
#include "core/macro/MacroDocument.h"

#include "core/logger/CLogger.h"

namespace qx {

EditorRead MacroDocument::open(const std::filesystem::path& file) {
    // Opening a file drops the history of the previous one, even when the read fails.
    forget();
    m_path = file;
    return readMacroForEditor(file, m_macro);
}

void MacroDocument::hold(const std::filesystem::path& file, Macro macro) {
    // Holding another file's macro clears the history; holding the same file again keeps the first
    // hidden macro, not the macros held later.
    if (file != m_path) {
        forget();
    } else if (!m_beforeHold) {
        m_beforeHold = m_macro;
    }
    m_path = file;
    m_macro = std::move(macro);
}

void MacroDocument::close() {
    forget();
    m_path.clear();
    m_macro = Macro{};
}

void MacroDocument::renamed(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (isOpen() && m_path == from) {
        m_path = to;
    }
}

EditRefusal loopCountRefusal(long long count) {
    return count < kMacroMinLoopCount || count > kMacroMaxLoopCount ? EditRefusal::LoopCountOutOfRange
                                                                    : EditRefusal::None;
}

MacroEdit MacroDocument::create(const std::filesystem::path& file, const char* action) {
    // A new macro repeats once; it has no events, so its file stays empty until it gets some.
    forget();
    m_path = file;
    m_macro = Macro{MacroLoopMode::Count, 1, 0, {}};
    return save(action);
}

EditRefusal MacroDocument::insertRefusal(int keyRecords) const {
    return keyEventCount(m_macro) + keyRecords > kMacroMaxKeyEvents ? EditRefusal::TooManyKeys
                                                                    : EditRefusal::None;
}

MacroEdit MacroDocument::insert(std::size_t index, const std::vector<MacroEvent>& events,
                                const char* action) {
    // An index equal to the event count appends; change and erase need an existing event.
    if (index > m_macro.events.size()) {
        return {EditRefusal::OutOfRange};
    }
    Macro next = m_macro;
    next.events.insert(next.events.begin() + static_cast<std::ptrdiff_t>(index), events.begin(),
                       events.end());
    return take(std::move(next), action);
}

MacroEdit MacroDocument::change(std::size_t index, const MacroEvent& event, const char* action) {
    if (index >= m_macro.events.size()) {
        return {EditRefusal::OutOfRange};
    }
    Macro next = m_macro;
    next.events[index] = event;
    return take(std::move(next), action);
}

MacroEdit MacroDocument::erase(std::size_t index, const char* action) {
    if (index >= m_macro.events.size()) {
        return {EditRefusal::OutOfRange};
    }
    remember(m_macro);
    m_macro.events.erase(m_macro.events.begin() + static_cast<std::ptrdiff_t>(index));
    return saveEmptied(action);
}

MacroEdit MacroDocument::setRepeat(MacroLoopMode mode, long long count, const char* action) {
    const bool counted = mode == MacroLoopMode::Count;
    // A counted loop must lie in kMacroMinLoopCount..kMacroMaxLoopCount; the other modes accept
    // 0..kMacroMaxLoopCount.
    if (counted ? loopCountRefusal(count) != EditRefusal::None : count < 0 || count > kMacroMaxLoopCount) {
        return {EditRefusal::LoopCountOutOfRange};
    }
    remember(m_macro);
    m_macro.loopMode = mode;
    m_macro.loopCount = static_cast<std::uint16_t>(count);
    return save(action);
}

MacroEdit MacroDocument::replace(Macro macro, const char* action) {
    // An empty macro after a hold means nothing was recorded; an empty macro with no hold goes
    // through take() and is saved like any other.
    if (macro.events.empty() && m_beforeHold) {
        // Nothing was recorded: the file keeps its events, and the document shows them again.
        m_macro = std::move(*m_beforeHold);
        m_beforeHold.reset();
        return logged(action, false);
    }
    return take(std::move(macro), action);
}

MacroEdit MacroDocument::take(Macro next, const char* action) {
    // A macro already past the limit (a foreign file) may still lose keys, never gain them.
    const int keys = keyEventCount(next);
    // With a limit of L, a foreign macro of L+5 keys may become L+3 keys but not L+6.
    if (keys > kMacroMaxKeyEvents && keys > keyEventCount(m_macro)) {
        return {EditRefusal::TooManyKeys};
    }
    // When a hold is pending, remember() stores the hidden macro instead, so undo returns to what
    // was shown before the hold.
    remember(std::move(m_macro));
    m_macro = std::move(next);
    return save(action);
}

MacroEdit MacroDocument::save(const char* action) {
    // Without events writeMacroFile leaves the file as it is (and says so).
    return logged(action, writeMacroFile(m_macro, m_path));
}

MacroEdit MacroDocument::saveEmptied(const char* action) {
    if (!m_macro.events.empty()) {
        return save(action);
    }
    // A file that still holds events keeps its header alone, so the events do not come back the
    // next time it is shown; a file without events is left as it is.
    Macro onDisk;
    // The header is rewritten only when the disk copy still has events; otherwise the edit reports
    // that nothing was written.
    readMacroFile(m_path, onDisk);
    return logged(action, !onDisk.events.empty() && writeMacroHeader(m_macro, m_path));
}

void MacroDocument::remember(Macro before) {
    m_undo.push_back(m_beforeHold ? std::move(*m_beforeHold) : std::move(before));
    m_beforeHold.reset();
    // The oldest undo state is dropped past kHistoryDepth, and any new edit clears redo.
    if (m_undo.size() > kHistoryDepth) {
        m_undo.erase(m_undo.begin());
    }
    m_redo.clear();
}

void MacroDocument::forget() {
    m_undo.clear();
    m_redo.clear();
    m_beforeHold.reset();
}

MacroEdit MacroDocument::undo(const char* action) {
    return travel(m_undo, m_redo, action);
}

MacroEdit MacroDocument::redo(const char* action) {
    return travel(m_redo, m_undo, action);
}

MacroEdit MacroDocument::travel(std::vector<Macro>& from, std::vector<Macro>& to, const char* action) {
    // An empty stack or no open file is reported as OutOfRange and changes nothing.
    if (from.empty() || !isOpen()) {
        return {EditRefusal::OutOfRange};
    }
    // The current macro moves to the other stack, so undo followed by redo brings it back.
    to.push_back(std::move(m_macro));
    m_macro = std::move(from.back());
    from.pop_back();
    return saveEmptied(action);
}

MacroEdit MacroDocument::logged(const char* action, bool written) {
    // Only the action and a 0/1 written flag are logged, as a DEBUG line.
    m_logger.debug(" : [%s] %d\r\n", action, written ? 1 : 0);
    return {EditRefusal::None, written};
}

} // namespace qx
