#pragma once

#include "dialogs/CSkinDialog.h"
#include "macro/CMacroRecorder.h"
#include "macro/MacroEditing.h"
#include "macro/MacroLibrary.h"
#include "profile/ProfileConfig.h"

#include <QSize>
#include <filesystem>
#include <functional>
#include <optional>

class QTreeWidgetItem;

namespace LOGGER {
class CLogger;
}

namespace quillLib {
class CQuillCheckButton;
class CQuillComBox;
class CQuillEditEx;
class CQuillImageButton;
class CQuillListBoxST;
class CQuillMenu;
class CQuillRadioButton;
class CQuillText;
class CQuillTreeCtrl;
} // namespace quillLib

namespace qx {

/// The macro editor: the macro library as a tree, the events of the selected macro as the key
/// list, recording from the keyboard, the repeat settings, inserting, changing and deleting events,
/// and the library operations. Every change to a macro is saved to its file at once and logged.
/// The editor only reads the current profile, to protect the macros it uses.
class CDialogEditPage : public CSkinDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdClose = 1002,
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
    /// Language key of the message shown when a typed repeat count is outside 1..65535.
    static constexpr const char* kCountRangeKey = "qx_macro_countrange";

    /// Shows a popup menu at a global position and returns the chosen command, 0 for none.
    using MenuChooser = std::function<int(quillLib::CQuillMenu& menu, const QPoint& globalPos)>;

    /// `profile` (may be null) marks the macros in use, read only; it must outlive the dialog.
    CDialogEditPage(std::filesystem::path macroRoot, const ProfileConfig* profile, LOGGER::CLogger& logger,
                    QWidget* parent = nullptr);
    /// The bindings of every profile protect their macros and follow renames; the store behind
    /// them must outlive the dialog.
    CDialogEditPage(std::filesystem::path macroRoot, MacroBindings bindings, LOGGER::CLogger& logger,
                    QWidget* parent = nullptr);
    ~CDialogEditPage() override;

    /// How popup menus are run (tests choose the command themselves).
    void setMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

    bool isRecording() const { return m_recorder.isRecording(); }
    /// The macro the key list shows, and its file (empty when none is shown).
    const Macro& currentMacro() const { return m_macro; }
    const std::filesystem::path& shownMacroPath() const { return m_shownPath; }
    /// The selected tree item's file when it is a macro, else empty.
    std::filesystem::path selectedMacroPath() const;
    /// The selected tree item's path when it is a folder, else empty.
    std::filesystem::path selectedFolderPath() const;

    // Handlers of the controls (also what the menus run).
    void OnBnClickedBtnRecord();
    void OnBnClickedButtonCreateDefine();
    void OnBnClickedRadioLoopStop();
    void OnBnClickedRadioLoopCount();
    void OnEnChangeEditLoopCount();
    /// The count edit was left: an empty one shows the stored count again.
    void OnEnKillfocusEditLoopCount();
    void OnCbnDropdownComboEventList();
    void OnCbnSelchangeComboEventList(int kind);
    void OnLbnDblclkList2();
    void OnMessageChangeKey();
    void OnMessageDelKey();
    void OnBnClickedButtonDeleteMacro();
    void OnBnClickedButtonNewFolder();
    void OnBnClickedButtonDeleteFolder();
    void OnBnClickedButtonImport();
    void OnBnClickedButtonExport();
    void OnBnClickedButtonRename();

public slots:
    void reject() override;

protected:
    void initDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void placeControls();
    void connectControls();

    // Tree.
    void fillTree();
    QTreeWidgetItem* addTreeItem(QTreeWidgetItem* parent, const MacroTreeItem& item, MacroImage image);
    std::filesystem::path selectedPath() const;
    /// The item a new entry goes under: the selected folder, or null for the top level.
    QTreeWidgetItem* selectedFolderItem() const;
    QTreeWidgetItem* findTreeItem(const std::filesystem::path& path) const;
    void onTreeSelectionChanged();
    bool treeMouse(QEvent* event);
    void treeMenu(const QPoint& globalPos);
    void runCommand(int command);
    /// Shows the message of a refused library operation; true when it was done.
    bool succeeded(const LibraryResult& result);
    /// New macro (true) or new folder: the checks, the name, the entry on disk and in the tree.
    QTreeWidgetItem* createEntry(bool macro);
    void removeSelectedEntry(const LibraryResult& removed);

    // Key list and the shown macro.
    void showMacro(const std::filesystem::path& file);
    void clearKeyList();
    void insertLine(int index, const MacroLine& line);
    void replaceLine(int index, const MacroLine& line);
    void showRepeat(const Macro& macro, bool fromFile);
    void showRepeatChoice();
    /// A click on a repeat button: the count edit shown or hidden and the mode taken. True when
    /// the change is to be saved.
    bool chooseRepeat(MacroLoopMode mode);
    /// True when the key list shows the selected macro; otherwise shows the selected one (or
    /// nothing) and refuses the edit, so no macro is ever written into another macro's file.
    bool shownIsSelected();
    void save(const char* handler);
    bool keyListMouse(QEvent* event);
    /// The repeat count the edit holds, or the stored one while the edit is empty.
    std::uint16_t typedCount() const;
    void changeSelectedEvent(const char* handler);

    // Recording.
    void startRecording();
    void stopRecording();
    void recordKey(QKeyEvent* event);
    /// Takes every key press and release addressed to the dialog or its controls while recording.
    bool recordingKey(QObject* watched, QEvent* event);
    /// Shows "qx_macro_msg17" and returns true while a recording runs.
    bool refusedWhileRecording();

    // Prompts and messages.
    void showMessage(const QString& text);
    void showMessageKey(const char* key);
    /// Shows the question; true on OK.
    bool askYesNo(const char* key);
    /// Runs the input box; the answer on OK, nothing on Cancel.
    std::optional<QString> ask(const char* promptKey, bool keyMode);
    int chooseFromMenu(quillLib::CQuillMenu& menu, const QPoint& globalPos);
    /// The new name typed for a library entry; nothing on Cancel.
    std::optional<std::string> askName(const char* promptKey);

    std::filesystem::path m_macroRoot;
    LOGGER::CLogger& m_logger;
    MacroLibrary m_library;
    MenuChooser m_menuChooser;

    Macro m_macro;                      ///< the macro the key list shows
    std::filesystem::path m_shownPath;  ///< its file; empty when the list shows no macro
    std::filesystem::path m_recordPath; ///< the file a running recording is saved to
    CMacroRecorder m_recorder;

    quillLib::CQuillImageButton* m_close = nullptr;
    quillLib::CQuillText* m_listLabel = nullptr;
    quillLib::CQuillText* m_keyListLabel = nullptr;
    quillLib::CQuillText* m_hint = nullptr;
    quillLib::CQuillTreeCtrl* m_tree = nullptr;
    quillLib::CQuillListBoxST* m_keyList = nullptr;
    quillLib::CQuillImageButton* m_record = nullptr;
    quillLib::CQuillCheckButton* m_autoDelay = nullptr;
    quillLib::CQuillRadioButton* m_loopStop = nullptr;
    quillLib::CQuillRadioButton* m_loopCount = nullptr;
    quillLib::CQuillEditEx* m_countEdit = nullptr;
    quillLib::CQuillText* m_countRange = nullptr;
    quillLib::CQuillText* m_insertLabel = nullptr;
    quillLib::CQuillComBox* m_eventList = nullptr;
    quillLib::CQuillImageButton* m_newMacro = nullptr;
    quillLib::CQuillImageButton* m_deleteMacro = nullptr;
    quillLib::CQuillImageButton* m_newFolder = nullptr;
    quillLib::CQuillImageButton* m_deleteFolder = nullptr;
    quillLib::CQuillImageButton* m_import = nullptr;
    quillLib::CQuillImageButton* m_export = nullptr;
};

} // namespace qx
