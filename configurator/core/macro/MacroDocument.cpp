#include "core/macro/MacroDocument.h"

#include "core/logger/CLogger.h"

namespace qx {

EditorRead MacroDocument::open(const std::filesystem::path& file) {
    m_path = file;
    return readMacroForEditor(file, m_macro);
}

void MacroDocument::hold(const std::filesystem::path& file, Macro macro) {
    m_path = file;
    m_macro = std::move(macro);
}

void MacroDocument::close() {
    m_path.clear();
    m_macro = Macro{};
}

void MacroDocument::renamed(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (isOpen() && m_path == from) {
        m_path = to;
    }
}

bool MacroDocument::create(const std::filesystem::path& file, const char* action) {
    // A new macro repeats once; it has no events, so its file stays empty until it gets some.
    hold(file, Macro{MacroLoopMode::Count, 1, 0, {}});
    return save(action);
}

bool MacroDocument::insert(std::size_t index, const std::vector<MacroEvent>& events, const char* action) {
    if (index > m_macro.events.size()) {
        return false;
    }
    m_macro.events.insert(m_macro.events.begin() + static_cast<std::ptrdiff_t>(index), events.begin(),
                          events.end());
    return save(action);
}

bool MacroDocument::change(std::size_t index, const MacroEvent& event, const char* action) {
    if (index >= m_macro.events.size()) {
        return false;
    }
    m_macro.events[index] = event;
    return save(action);
}

bool MacroDocument::erase(std::size_t index, const char* action) {
    if (index >= m_macro.events.size()) {
        return false;
    }
    m_macro.events.erase(m_macro.events.begin() + static_cast<std::ptrdiff_t>(index));
    // A macro that has lost its last event keeps its header alone, so the event does not come back
    // the next time it is shown.
    return m_macro.events.empty() ? logged(action, writeMacroHeader(m_macro, m_path)) : save(action);
}

bool MacroDocument::setRepeat(MacroLoopMode mode, std::uint16_t count, const char* action) {
    m_macro.loopMode = mode;
    m_macro.loopCount = count;
    return save(action);
}

bool MacroDocument::replace(Macro macro, const char* action) {
    m_macro = std::move(macro);
    return save(action);
}

bool MacroDocument::save(const char* action) {
    // Without events writeMacroFile leaves the file as it is (and says so).
    return logged(action, writeMacroFile(m_macro, m_path));
}

bool MacroDocument::logged(const char* action, bool written) {
    m_logger.debug(" : [%s] %d\r\n", action, written ? 1 : 0);
    return written;
}

} // namespace qx
