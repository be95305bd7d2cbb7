#pragma once

#include "core/macro/MacroEditing.h"

#include <QPointer>
#include <cstdint>
#include <vector>

class QKeyEvent;
class QWidget;

namespace qx {

/// Records key presses and releases into a macro. While a recording runs, the window that started
/// it holds the keyboard grab, so every press and release reaches that window (and, on X11, no other
/// application). Each recorded key becomes a key event, preceded by the pause since the previous
/// key when the automatic delay is on; at most 40 key events are taken, the rest are dropped.
class CMacroRecorder {
public:
    CMacroRecorder() = default;
    ~CMacroRecorder();
    CMacroRecorder(const CMacroRecorder&) = delete;
    CMacroRecorder& operator=(const CMacroRecorder&) = delete;

    bool isRecording() const { return m_recording; }
    int recordedKeys() const { return m_recordedKeys; }
    /// The macro being recorded, or the last one recorded.
    const Macro& macro() const { return m_macro; }

    /// Starts a recording into an empty macro with this header; `target` grabs the keyboard unless
    /// some window already holds a recording grab.
    void start(QWidget* target, MacroLoopMode loopMode, std::uint16_t loopCount);
    /// Ends the recording, lets go of the keyboard and returns the macro.
    const Macro& stop();

    /// A key press or release that reached the recording window. Returns the key-list lines it adds
    /// (none when the key is not recorded).
    std::vector<MacroLine> record(const QKeyEvent& event, bool autoDelay);
    /// The same for a key word, a direction and the event's time stamp in milliseconds.
    std::vector<MacroLine> recordKey(std::uint32_t keyWord, bool down, std::uint32_t timestamp,
                                     bool autoDelay);

    /// Keys a recording leaves out: synthetic ones without a hardware code, the releases of key
    /// repeat (a held key records one more press per repeat), and, as system keys, Alt itself, F10
    /// and every key pressed while Alt is held.
    static bool isRecordable(const QKeyEvent& event);
    /// The key that stops a recording from the keyboard, named on the stop button: Alt+S (S for
    /// stop, as a button's key goes). A recording leaves out Alt and every key pressed while Alt is
    /// held anyway, so no key that could be recorded is lost to it.
    static bool isStopKey(const QKeyEvent& event);

private:
    void releaseGrab();

    Macro m_macro;
    bool m_recording = false;
    int m_recordedKeys = 0;
    std::uint32_t m_lastEventTime = 0; ///< time stamp of the previous key, 0 = none yet
    QPointer<QWidget> m_grabber;
};

} // namespace qx
