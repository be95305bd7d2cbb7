#pragma once

// The right-hand part of the macro editor: the events of the shown macro as the key list,
// recording from the keyboard, the repeat settings, and inserting, changing and deleting events.
// The shown macro and its file are one MacroDocument, which saves and logs every change.

#include "core/macro/MacroDocument.h"
#include "gui/macro/CMacroRecorder.h"

#include <QObject>
#include <filesystem>
#include <functional>

class QEvent;
class QKeyEvent;

namespace LOGGER {
class CLogger;
}

namespace quillLib {
class CQuillCheckButton;
class CQuillComBox;
class CQuillEditEx;
class CQuillImageButton;
class CQuillListBoxST;
class CQuillRadioButton;
class CQuillText;
} // namespace quillLib

namespace qx {

class CSkinDialog;
class HistoryKeys;
class MacroEditorPrompts;
struct MacroLine;

class CMacroEventEditor : public QObject {
    Q_OBJECT
public:
    /// Creates the controls on `window`; `selectedMacro` gives the macro the library has selected.
    CMacroEventEditor(CSkinDialog& window, MacroEditorPrompts& prompts, LOGGER::CLogger& logger,
                      std::function<std::filesystem::path()> selectedMacro);

    /// Skins and texts of the controls, then their places on the 724 × 446 design.
    void setUp();
    void placeControls();

    const MacroDocument& document() const { return m_document; }
    bool isRecording() const { return m_recorder.isRecording(); }
    /// Shows "qx_macro_msg17" and returns true while a recording runs.
    bool refusedWhileRecording();

    /// Shows the macro of `file`; an empty path shows none.
    void showMacro(const std::filesystem::path& file);
    /// Takes back the shown macro's last step (undo) or makes it again; nothing while recording.
    void undoStep();
    void redoStep();
    /// A new macro was made in the library: it repeats once and is saved.
    void newMacro(const std::filesystem::path& file);
    /// A macro file was renamed in the library.
    void renamed(const std::filesystem::path& from, const std::filesystem::path& to);

    /// Key presses while recording, and the mouse on the key list. True when the event is taken.
    bool filterEvent(QObject* watched, QEvent* event);

    // Handlers of the controls (also what the key-list menu runs).
    void OnBnClickedBtnRecord();
    void OnBnClickedRadioLoopStop();
    void OnBnClickedRadioLoopCount();
    void OnEnChangeEditLoopCount();
    void OnEnKillfocusEditLoopCount();
    void OnCbnDropdownComboEventList();
    void OnCbnSelchangeComboEventList(int kind);
    void OnLbnDblclkList2();
    void OnMessageChangeKey();
    void OnMessageDelKey();
    /// Runs a key-list menu command; false when it is not one.
    bool runCommand(int command);

signals:
    /// A macro file's events were put in the key list (the library takes the focus back).
    void macroShown();

private:
    void connectControls();
    void clearKeyList();
    void insertLine(int index, const MacroLine& line);
    void replaceLine(int index, const MacroLine& line);
    void showRepeat(const Macro& macro, bool fromFile);
    void showRepeatChoice();
    /// The key list and the repeat controls from the document; `wholeHeader`: its repeat setting
    /// comes from a file (a file without one shows the default, repeat once).
    void showDocument(bool wholeHeader);
    /// After an undo or redo: the document as it is now.
    void showStep(const MacroEdit& edit);
    /// A click on a repeat button: the count edit shown or hidden and the mode taken (saved when
    /// the shown macro is the selected one).
    void chooseRepeat(MacroLoopMode mode, const char* action);
    /// True when the key list shows the selected macro; otherwise shows the selected one (or
    /// nothing) and refuses the edit, so no macro is ever written into another macro's file.
    bool shownIsSelected();
    bool keyListMouse(QEvent* event);
    /// The repeat count the edit holds, or the stored one while the edit is empty.
    std::uint16_t typedCount() const;
    void changeSelectedEvent(const char* action);

    void startRecording();
    void stopRecording();
    void recordKey(QKeyEvent* event);
    /// Takes every key press and release addressed to the window or its controls while recording.
    bool recordingKey(QObject* watched, QEvent* event);

    CSkinDialog& m_window;
    MacroEditorPrompts& m_prompts;
    std::function<std::filesystem::path()> m_selectedMacro;
    MacroDocument m_document;
    CMacroRecorder m_recorder;
    HistoryKeys* m_historyKeys = nullptr;
    /// The shown macro's file held a whole header when it was opened, or has been written since.
    bool m_wholeHeader = false;

    quillLib::CQuillText* m_keyListLabel = nullptr;
    quillLib::CQuillText* m_hint = nullptr;
    quillLib::CQuillListBoxST* m_keyList = nullptr;
    quillLib::CQuillImageButton* m_record = nullptr;
    quillLib::CQuillCheckButton* m_autoDelay = nullptr;
    quillLib::CQuillRadioButton* m_loopStop = nullptr;
    quillLib::CQuillRadioButton* m_loopCount = nullptr;
    quillLib::CQuillEditEx* m_countEdit = nullptr;
    quillLib::CQuillText* m_countRange = nullptr;
    quillLib::CQuillText* m_insertLabel = nullptr;
    quillLib::CQuillComBox* m_eventList = nullptr;
};

} // namespace qx
