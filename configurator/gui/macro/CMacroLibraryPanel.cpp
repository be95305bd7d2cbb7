/*
 * Shows the macro library as a tree on the left of the editor window, with six buttons and a
 * context menu for creating, deleting, renaming, importing and exporting macros and folders. Every
 * operation goes through MacroLibrary, whose LibraryResult is shown by succeeded. The tree is then
 * changed item by item; it is only refilled when a folder is renamed. Each selection change calls
 * the event editor's showMacro, so setEventEditor has to run before the tree can emit anything.
 * Every operation is refused while the event editor is recording. createButtons must run before
 * setUp and placeControls, which use the buttons it creates.
 */
#include "gui/macro/CMacroLibraryPanel.h"

#include "CQuillImageButton.h"
#include "CQuillMenu.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "SkinSetups.h"
#include "core/macro/MacroFolders.h"
#include "gui/dialogs/CSkinDialog.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/macro/CMacroEventEditor.h"
#include "gui/macro/MacroEditorPrompts.h"
#include "gui/macro/MacroTree.h"

#include <QFileDialog>
#include <QMouseEvent>

namespace qx {

namespace fs = std::filesystem;

namespace {
constexpr QSize kMenuItemSize(120, 20);
constexpr quillLib::ColorRef kWhite = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kBlack = quillLib::rgb(0, 0, 0);
} // namespace

CMacroLibraryPanel::CMacroLibraryPanel(CSkinDialog& window, MacroEditorPrompts& prompts, fs::path macroRoot,
                                       MacroBindings bindings)
    : QObject(&window), m_window(window), m_prompts(prompts), m_macroRoot(std::move(macroRoot)),
      m_library(m_macroRoot, std::move(bindings)) {
    m_listLabel = new quillLib::CQuillText(&window, CDialogEditPage::IdListLabel);
    m_tree = new quillLib::CQuillTreeCtrl(&window, CDialogEditPage::IdTree);
    connect(m_tree, &quillLib::CQuillTreeCtrl::selectionChangedId, this,
            &CMacroLibraryPanel::onTreeSelectionChanged);
    // When a folder is opened or closed, its image switches between the open and closed folder.
    connect(m_tree, &quillLib::CQuillTreeCtrl::itemExpandedId, this,
            [this](int, QTreeWidgetItem* item, bool open) {
                m_tree->setItemImage(
                    item, static_cast<int>(open ? MacroImage::FolderOpen : MacroImage::FolderClosed));
            });
    // The menu opens for the item the pointer is on, which treeMouse has already let the tree
    // select on the press.
    connect(m_tree, &quillLib::CQuillTreeCtrl::contextMenuId, this,
            [this](int, QTreeWidgetItem*, const QPoint& globalPos) { treeMenu(globalPos); });
    // The mouse on the tree reaches filterEvent through the window's filter of the whole
    // application, once per event.
}

void CMacroLibraryPanel::setEventEditor(CMacroEventEditor& events) {
    m_events = &events;
    // The tree is the connection's context, so the connection ends with the tree. Every shown
    // macro file gives the focus back to the tree.
    connect(m_events, &CMacroEventEditor::macroShown, m_tree, [this] { m_tree->setFocus(); });
}

void CMacroLibraryPanel::createButtons() {
    using Button = quillLib::CQuillButtonBase;
    using Handler = void (CMacroLibraryPanel::*)();
    // Each entry pairs the member that receives a new button with its control id and its click
    // handler.
    const std::pair<quillLib::CQuillImageButton**, std::pair<int, Handler>> buttons[] = {
        {&m_newMacro, {CDialogEditPage::IdNewMacro, &CMacroLibraryPanel::OnBnClickedButtonCreateDefine}},
        {&m_deleteMacro, {CDialogEditPage::IdDeleteMacro, &CMacroLibraryPanel::OnBnClickedButtonDeleteMacro}},
        {&m_newFolder, {CDialogEditPage::IdNewFolder, &CMacroLibraryPanel::OnBnClickedButtonNewFolder}},
        {&m_deleteFolder,
         {CDialogEditPage::IdDeleteFolder, &CMacroLibraryPanel::OnBnClickedButtonDeleteFolder}},
        {&m_import, {CDialogEditPage::IdImport, &CMacroLibraryPanel::OnBnClickedButtonImport}},
        {&m_export, {CDialogEditPage::IdExport, &CMacroLibraryPanel::OnBnClickedButtonExport}},
    };
    for (const auto& [button, what] : buttons) {
        *button = new quillLib::CQuillImageButton(&m_window, what.first);
        // what.second is a pointer to a member function, connected to this panel.
        connect(*button, &Button::clicked, this, what.second);
    }
}

void CMacroLibraryPanel::setUp() {
    m_listLabel->setTextColour(kWhite);
    m_listLabel->setBackgroundSource(&m_window);
    m_listLabel->setText(uiText("qx_macro_list"));

    m_tree->setBackgroundColour(kBlack);
    m_tree->setTextColour(kWhite);
    loadMacroTreeImages(*m_tree);
    // Named for a screen reader by the label it stands under.
    m_tree->setAccessibleName(uiText("qx_macro_list"));

    const std::pair<quillLib::CQuillImageButton*, const char*> buttons[] = {
        {m_newMacro, "qx_macro_msg5"},    {m_deleteMacro, "qx_adv_str27"}, {m_newFolder, "qx_macro_msg6"},
        {m_deleteFolder, "qx_adv_str28"}, {m_import, "qx_macro_msg3"},     {m_export, "qx_macro_msg4"}};
    for (const auto& [button, key] : buttons) {
        // All six buttons get the same skin and differ only in their text.
        quillLib::applyDefineSkin(*button, &m_window);
        button->setText(uiText(key));
    }
}

void CMacroLibraryPanel::placeControls() {
    // Where each control sits on the 724 × 446 design.
    const std::pair<QWidget*, QRect> places[] = {
        {m_listLabel, {20, 63, 184, 20}},   {m_tree, {20, 86, 184, 270}},
        {m_newMacro, {20, 406, 103, 31}},   {m_deleteMacro, {133, 406, 103, 31}},
        {m_newFolder, {246, 406, 103, 31}}, {m_deleteFolder, {359, 406, 103, 31}},
        {m_import, {472, 406, 103, 31}},    {m_export, {585, 406, 103, 31}},
    };
    for (const auto& [control, rect] : places) {
        control->setGeometry(rect);
    }
}

// --- Tree --------------------------------------------------------------------------------------

void CMacroLibraryPanel::focusTree() {
    m_tree->setFocus();
}

void CMacroLibraryPanel::fillTree() {
    // A missing library folder is created first, so the tree always has a top folder to list.
    if (!isFolder(m_macroRoot)) {
        ensureFolder(m_macroRoot);
    }
    listLibrary();
}

void CMacroLibraryPanel::listLibrary() {
    // Blocked so that refilling fires no selection change to the event editor; callers that need
    // one call onTreeSelectionChanged themselves.
    const QSignalBlocker quiet(m_tree);
    freeMacroTree(*m_tree, nullptr);
    // The bindings' current slots go into the tree as it is filled.
    fillMacroTree(*m_tree, nullptr, m_macroRoot, m_library.bindings().currentSlots(), true);
}

QTreeWidgetItem* CMacroLibraryPanel::addTreeItem(QTreeWidgetItem* parent, const MacroTreeItem& entry,
                                                 MacroImage image) {
    return insertMacroTreeItem(*m_tree, parent, entry, image);
}

fs::path CMacroLibraryPanel::selectedPath() const {
    const MacroTreeItem* entry = macroTreeItem(m_tree->selectedItem());
    // This is the path of any selected item, macro or folder; it is empty when nothing is
    // selected.
    return entry != nullptr ? entry->path : fs::path();
}

fs::path CMacroLibraryPanel::selectedMacroPath() const {
    return qx::selectedMacroPath(*m_tree);
}

fs::path CMacroLibraryPanel::selectedFolderPath() const {
    return qx::selectedFolderPath(*m_tree);
}

QTreeWidgetItem* CMacroLibraryPanel::selectedFolderItem() const {
    // Null when a macro or nothing is selected, and new items then go at the top level.
    return !selectedFolderPath().empty() ? m_tree->selectedItem() : nullptr;
}

QTreeWidgetItem* CMacroLibraryPanel::findTreeItem(const fs::path& path) const {
    return findMacroTreeItem(*m_tree, path);
}

void CMacroLibraryPanel::onTreeSelectionChanged() {
    // Whatever moved the selection (a click, the keyboard, a deleted neighbour), the key list
    // follows it, so the list always belongs to the selected macro.
    m_events->showMacro(selectedMacroPath());
}

bool CMacroLibraryPanel::treeMouse(QEvent* event) {
    const auto type = event->type();
    // Only presses, double clicks, releases and context-menu events are handled; all others go on
    // to the tree.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::ContextMenu) {
        return false;
    }
    // While recording, the tree takes no mouse input at all. The message is shown once per press,
    // not again for its release.
    if (m_events->isRecording()) {
        if (type == QEvent::MouseButtonPress) {
            m_events->refusedWhileRecording();
        }
        return true;
    }
    if (type != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // For example, a press below the last item clears the selection, so "new folder" then makes a
    // folder in the library's top folder.
    if (m_tree->itemAt(mouse->position().toPoint()) == nullptr) {
        // A click on no item leaves the tree without a selection: the next command works on the
        // library's top folder.
        m_tree->selectItem(nullptr);
        return true;
    }
    return false;
}

bool CMacroLibraryPanel::filterEvent(QObject* watched, QEvent* event) {
    return m_events != nullptr && watched == m_tree->viewport() && treeMouse(event);
}

void CMacroLibraryPanel::treeMenu(const QPoint& globalPos) {
    quillLib::CQuillMenu menu(&m_window);
    menu.setItemSize(kMenuItemSize);
    // A selected macro gets macro commands. A folder, or no selection, gets commands that create
    // entries in it.
    if (!selectedMacroPath().empty()) {
        menu.addItem(CDialogEditPage::CmdDeleteMacro, uiText("qx_adv_str27"));
        menu.addItem(CDialogEditPage::CmdExport, uiText("qx_macro_msg4"));
        menu.addItem(CDialogEditPage::CmdRename, uiText("qx_macro_msg20"));
    } else {
        menu.addItem(CDialogEditPage::CmdNewMacro, uiText("qx_macro_msg5"));
        menu.addItem(CDialogEditPage::CmdImport, uiText("qx_macro_msg3"));
        menu.addItem(CDialogEditPage::CmdNewFolder, uiText("qx_macro_msg6"));
        menu.addItem(CDialogEditPage::CmdRename, uiText("qx_macro_msg20"));
        // The item is a folder here, because a macro selection takes the branch above.
        if (m_tree->selectedItem() != nullptr) {
            menu.addItem(CDialogEditPage::CmdDeleteFolder, uiText("qx_adv_str28"));
        }
    }
    const int command = m_prompts.chooseFromMenu(menu, globalPos);
    // Commands the library does not handle go to the event editor, which ignores those it does not
    // know, 0 among them.
    if (!runCommand(command)) {
        m_events->runCommand(command);
    }
}

bool CMacroLibraryPanel::runCommand(int command) {
    switch (command) {
    case CDialogEditPage::CmdNewFolder:
        OnBnClickedButtonNewFolder();
        return true;
    case CDialogEditPage::CmdDeleteFolder:
        OnBnClickedButtonDeleteFolder();
        return true;
    case CDialogEditPage::CmdNewMacro:
        OnBnClickedButtonCreateDefine();
        return true;
    case CDialogEditPage::CmdImport:
        OnBnClickedButtonImport();
        return true;
    case CDialogEditPage::CmdDeleteMacro:
        OnBnClickedButtonDeleteMacro();
        return true;
    case CDialogEditPage::CmdExport:
        OnBnClickedButtonExport();
        return true;
    case CDialogEditPage::CmdRename:
        OnBnClickedButtonRename();
        return true;
    default:
        return false;
    }
}

// --- Library operations ------------------------------------------------------------------------

bool CMacroLibraryPanel::succeeded(const LibraryResult& result) {
    // The in-use refusal fills the names of the profiles into its text; any other failure shows
    // its own language key.
    if (result.messageKey == macro_msg::kInUseBy) {
        m_prompts.showMessage(
            uiText(macro_msg::kInUseBy).arg(QString::fromStdString(profileList(result.profiles))));
    } else if (!result.ok()) {
        m_prompts.showMessageKey(result.messageKey.c_str());
    }
    return result.ok();
}

QTreeWidgetItem* CMacroLibraryPanel::createEntry(bool macro) {
    // Recording is checked before the name prompt, so nothing is asked during a recording.
    if (m_events->refusedWhileRecording()) {
        return nullptr;
    }
    // The library picks the folder for the new entry from the selection, or refuses it, before any
    // name is asked.
    const LibraryResult parent = m_library.parentForNew(selectedPath());
    if (!succeeded(parent)) {
        return nullptr;
    }
    // Taken before the prompt, so the new item goes under the selection as it was when the command
    // started.
    QTreeWidgetItem* parentItem = selectedFolderItem();
    const std::optional<std::string> name = m_prompts.askName(macro ? kMacroNamePrompt : kFolderNamePrompt);
    if (!name) {
        return nullptr;
    }
    const LibraryResult created =
        macro ? m_library.newMacro(parent.item.path, *name) : m_library.newFolder(parent.item.path, *name);
    if (!succeeded(created)) {
        return nullptr;
    }
    // The parent folder is opened so that the new item can be seen.
    if (parentItem != nullptr) {
        parentItem->setExpanded(true);
    }
    return addTreeItem(parentItem, created.item, macro ? MacroImage::MacroFree : MacroImage::FolderClosed);
}

void CMacroLibraryPanel::removeSelectedEntry(const LibraryResult& removed) {
    if (succeeded(removed)) {
        // Deleting the item removes it from the tree. The editor is then told explicitly, since
        // the selection may have moved or the shown macro may be gone.
        delete m_tree->selectedItem();
        onTreeSelectionChanged();
    }
}

void CMacroLibraryPanel::OnBnClickedButtonCreateDefine() {
    QTreeWidgetItem* item = createEntry(true);
    if (item == nullptr) {
        return;
    }
    // Selecting the item shows its file first; the document then writes it as a new macro that
    // repeats once.
    m_tree->selectItem(item);
    m_events->newMacro(selectedMacroPath());
}

void CMacroLibraryPanel::OnBnClickedButtonNewFolder() {
    createEntry(false);
}

void CMacroLibraryPanel::OnBnClickedButtonDeleteMacro() {
    if (!m_events->refusedWhileRecording()) {
        // When the selection is not a macro, the library gets an empty path and reports the
        // refusal itself.
        removeSelectedEntry(m_library.deleteMacro(selectedMacroPath().empty() ? fs::path() : selectedPath()));
    }
}

void CMacroLibraryPanel::OnBnClickedButtonDeleteFolder() {
    if (!m_events->refusedWhileRecording()) {
        removeSelectedEntry(m_library.deleteFolder(selectedPath()));
    }
}

void CMacroLibraryPanel::OnBnClickedButtonRename() {
    if (m_events->refusedWhileRecording()) {
        return;
    }
    const fs::path selected = selectedPath();
    const LibraryResult renaming = m_library.checkRename(selected);
    if (!succeeded(renaming)) {
        return;
    }
    // The prompt starts with the current name; a cancel or an empty name keeps it.
    const std::optional<std::string> name = m_prompts.askName(kMacroNamePrompt, renaming.item.name);
    if (!name || name->empty()) {
        return;
    }
    // Checked before the rename, while the old path still exists.
    const bool folder = isFolder(selected);
    const LibraryResult renamed = m_library.rename(selected, *name);
    if (!succeeded(renamed)) {
        return;
    }
    if (folder) {
        // Every path below the folder changed: list the library again.
        listLibrary();
        // The item is looked up by its new path in the refilled tree.
        m_tree->selectItem(findTreeItem(renamed.item.path));
        onTreeSelectionChanged();
        return;
    }
    // For a macro, only its item and the document's path change.
    setMacroTreeItem(m_tree->selectedItem(), renamed.item);
    m_events->renamed(selected, renamed.item.path);
}

void CMacroLibraryPanel::OnBnClickedButtonImport() {
    if (m_events->refusedWhileRecording()) {
        return;
    }
    QFileDialog chooser(&m_window);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters({QStringLiteral("QX Files(*.xq)"), QStringLiteral("All Files(*)")});
    if (ModalRunner::run(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    QTreeWidgetItem* parentItem = selectedFolderItem();
    // The target folder comes from the selection, like new entries do.
    const fs::path folder = m_library.importFolder(selectedPath());
    const fs::path source(chooser.selectedFiles().constFirst().toStdString());
    LibraryResult imported = m_library.importFile(folder, source);
    // When a macro of that name is already there, the user is asked; on yes the import runs again
    // with overwriting allowed.
    if (imported.messageKey == macro_msg::kReplaceImport) {
        // Cancel keeps the macro that is there.
        if (!m_prompts.askBeforeOverwriting(macro_msg::kReplaceImport)) {
            return;
        }
        imported = m_library.importFile(folder, source, true);
    }
    if (!succeeded(imported)) {
        return;
    }
    // Importing a file again replaces the copy; the tree keeps its one item for it.
    QTreeWidgetItem* item = findTreeItem(imported.item.path);
    // An existing item is kept; a new file gets an item under the selected folder.
    if (item == nullptr) {
        item = addTreeItem(parentItem, imported.item, MacroImage::MacroFree);
    }
    // If the replaced macro is the one shown, it is shown again from its new content.
    if (item == m_tree->selectedItem()) {
        m_events->showMacro(imported.item.path);
    }
}

void CMacroLibraryPanel::OnBnClickedButtonExport() {
    if (m_events->refusedWhileRecording()) {
        return;
    }
    const fs::path selected = selectedMacroPath();
    // The selection is checked before the save dialog opens, so an invalid export asks for no
    // file.
    if (!succeeded(m_library.checkExport(selected))) {
        return;
    }
    QFileDialog chooser(&m_window);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setNameFilter(QStringLiteral("xq Files (*.xq)"));
    chooser.setDefaultSuffix(QString::fromLatin1(kExportDefaultSuffix));
    chooser.selectFile(QString::fromLatin1(kExportDefaultName));
    if (ModalRunner::run(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    // Only a failure shows a message; a successful export shows nothing.
    succeeded(m_library.exportFile(selected, fs::path(chooser.selectedFiles().constFirst().toStdString())));
}

} // namespace qx
