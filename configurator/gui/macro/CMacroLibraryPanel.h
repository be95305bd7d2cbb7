#pragma once

// The left-hand part of the macro editor: the macro library as a tree and the library operations
// (new macro or folder, delete, rename, import, export). The selected macro is what the event
// editor shows.

#include "core/macro/MacroLibrary.h"
#include "core/macro/MacroListing.h"

#include <QObject>
#include <filesystem>

class QEvent;
class QPoint;
class QTreeWidgetItem;

namespace quillLib {
class CQuillImageButton;
class CQuillText;
class CQuillTreeCtrl;
} // namespace quillLib

namespace qx {

class CMacroEventEditor;
class CSkinDialog;
class MacroEditorPrompts;

class CMacroLibraryPanel : public QObject {
    Q_OBJECT
public:
    /// Creates the label and the tree on `window`; the buttons come with createButtons().
    CMacroLibraryPanel(CSkinDialog& window, MacroEditorPrompts& prompts, std::filesystem::path macroRoot,
                       MacroBindings bindings);
    /// The event editor that shows the selected macro; it must outlive the panel.
    void setEventEditor(CMacroEventEditor& events);
    /// The buttons along the bottom, made after the event editor's controls so the focus goes
    /// from the tree through the editor to them.
    void createButtons();

    /// Skins and texts of the controls, then their places on the 724 × 446 design.
    void setUp();
    void placeControls();
    /// Lists the library (the folder is made when missing).
    void fillTree();
    /// Gives the keyboard focus to the macro list, where the editor opens.
    void focusTree();

    /// The selected tree item's file when it is a macro, else empty.
    std::filesystem::path selectedMacroPath() const;
    /// The selected tree item's path when it is a folder, else empty.
    std::filesystem::path selectedFolderPath() const;

    /// The mouse on the tree. True when the event is taken.
    bool filterEvent(QObject* watched, QEvent* event);

    // Handlers of the controls (also what the tree menu runs).
    void OnBnClickedButtonCreateDefine();
    void OnBnClickedButtonDeleteMacro();
    void OnBnClickedButtonNewFolder();
    void OnBnClickedButtonDeleteFolder();
    void OnBnClickedButtonImport();
    void OnBnClickedButtonExport();
    void OnBnClickedButtonRename();
    /// Runs a tree menu command; false when it is not one.
    bool runCommand(int command);

private:
    void listLibrary();
    QTreeWidgetItem* addTreeItem(QTreeWidgetItem* parent, const MacroTreeItem& item, MacroImage image);
    std::filesystem::path selectedPath() const;
    /// The item a new entry goes under: the selected folder, or null for the top level.
    QTreeWidgetItem* selectedFolderItem() const;
    QTreeWidgetItem* findTreeItem(const std::filesystem::path& path) const;
    void onTreeSelectionChanged();
    bool treeMouse(QEvent* event);
    void treeMenu(const QPoint& globalPos);
    /// Shows the message of a refused library operation; true when it was done.
    bool succeeded(const LibraryResult& result);
    /// New macro (true) or new folder: the checks, the name, the entry on disk and in the tree.
    QTreeWidgetItem* createEntry(bool macro);
    void removeSelectedEntry(const LibraryResult& removed);

    CSkinDialog& m_window;
    MacroEditorPrompts& m_prompts;
    std::filesystem::path m_macroRoot;
    MacroLibrary m_library;
    CMacroEventEditor* m_events = nullptr;

    quillLib::CQuillText* m_listLabel = nullptr;
    quillLib::CQuillTreeCtrl* m_tree = nullptr;
    quillLib::CQuillImageButton* m_newMacro = nullptr;
    quillLib::CQuillImageButton* m_deleteMacro = nullptr;
    quillLib::CQuillImageButton* m_newFolder = nullptr;
    quillLib::CQuillImageButton* m_deleteFolder = nullptr;
    quillLib::CQuillImageButton* m_import = nullptr;
    quillLib::CQuillImageButton* m_export = nullptr;
};

} // namespace qx
