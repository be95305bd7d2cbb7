#pragma once

#include "core/macro/MacroEditing.h"
#include "core/macro/MacroLibrary.h"
#include "core/profile/ProfileConfig.h"
#include "gui/dialogs/CSkinDialog.h"
#include "gui/macro/MacroEditorPrompts.h"

#include <QSize>
#include <filesystem>
#include <memory>

namespace LOGGER {
class CLogger;
}

namespace quillLib {
class CQuillImageButton;
class CQuillText;
} // namespace quillLib

namespace qx {

class CMacroEventEditor;
class CMacroLibraryPanel;

/// The macro editor: on the left the library panel (the macro library as a tree and the library
/// operations), on the right the event editor (the events of the selected macro as the key list,
/// recording from the keyboard, the repeat settings, inserting, changing and deleting events).
/// Every change to a macro is saved to its file at once and logged. The editor only reads the
/// current profile, to protect the macros it uses.
class CDialogEditPage : public CSkinDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdClose = 1002,
        IdTitle = 1003,
        IdListLabel = 1004,
        IdKeyListLabel = 1005,
        IdKeyList = 1007,
        IdHint = 1008,
        IdRecord = 1009,
        IdAutoDelay = 1010,
        IdLoopStop = 1011,
        IdLoopCount = 1012,
        IdCountEdit = 1013,
        IdCountRange = 1014,
        IdInsertLabel = 1015,
        IdEventList = 1016,
        IdNewMacro = 1017,
        IdNewFolder = 1019,
        IdDeleteFolder = 1020,
        IdImport = 1021,
        IdExport = 1022,
        IdTree = 1038,
        IdDeleteMacro = 1039,
    };
    /// Commands of the tree menu and the key-list menu.
    enum Command {
        CmdNewFolder = 10000,
        CmdDeleteFolder = 10001,
        CmdNewMacro = 10002,
        CmdImport = 10003,
        CmdDeleteMacro = 10010,
        CmdExport = 10011,
        CmdDeleteKey = 10020,
        CmdChangeKey = 10021,
        CmdRename = 10022,
    };

    static constexpr QSize kDesignSize{724, 446};

    /// Shows a popup menu at a global position and returns the chosen command, 0 for none.
    using MenuChooser = MacroEditorPrompts::MenuChooser;

    /// `profile` (may be null) marks the macros in use, read only; it must outlive the dialog.
    CDialogEditPage(std::filesystem::path macroRoot, const ProfileConfig* profile, LOGGER::CLogger& logger,
                    QWidget* parent = nullptr);
    /// The bindings of every profile protect their macros and follow renames; the store behind
    /// them must outlive the dialog.
    CDialogEditPage(std::filesystem::path macroRoot, MacroBindings bindings, LOGGER::CLogger& logger,
                    QWidget* parent = nullptr);
    ~CDialogEditPage() override;

    /// How popup menus are run (tests choose the command themselves).
    void setMenuChooser(MenuChooser chooser) { m_prompts.setMenuChooser(std::move(chooser)); }

    bool isRecording() const;
    /// The macro the key list shows, and its file (empty when none is shown).
    const Macro& currentMacro() const;
    const std::filesystem::path& shownMacroPath() const;
    /// The selected tree item's file when it is a macro, else empty.
    std::filesystem::path selectedMacroPath() const;
    /// The selected tree item's path when it is a folder, else empty.
    std::filesystem::path selectedFolderPath() const;

    /// The two halves: the library on the left, the shown macro's events on the right.
    CMacroLibraryPanel& libraryPanel() { return *m_library; }
    CMacroEventEditor& eventEditor() { return *m_events; }

public slots:
    void reject() override;

protected:
    void initDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeControls();

    MacroEditorPrompts m_prompts;
    quillLib::CQuillImageButton* m_close = nullptr;
    quillLib::CQuillText* m_title = nullptr;
    CMacroLibraryPanel* m_library = nullptr; ///< owned by the dialog, as a child object
    CMacroEventEditor* m_events = nullptr;   ///< owned by the dialog, as a child object
};

} // namespace qx
