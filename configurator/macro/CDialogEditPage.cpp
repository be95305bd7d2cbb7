/*
 * Edits the macro library: a folder tree of macro files, the selected macro's events as a key
 * list, and controls for repeat mode, inserting events, recording keys and managing files. The
 * tree's selection drives the rest. onTreeSelectionChanged loads the selected macro into m_macro
 * and the key list and remembers its file in m_shownPath. Each edit changes m_macro, mirrors the
 * change in the list and writes the whole macro back through save. File-system work goes through
 * m_library, whose LibraryResult becomes either a message or a tree change. While m_recorder
 * records, eventFilter takes the keys and most other commands are refused with a message. The
 * constructor only creates and connects the controls; initDialog skins, places, scales and fills
 * them.
 */
#include "macro/CDialogEditPage.h"

#include "CQuillCheckButton.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillListBoxST.h"
#include "CQuillMenu.h"
#include "CQuillRadioButton.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "DialogHelpers.h"
#include "SkinFolder.h"
#include "SkinSetups.h"
#include "dialogs/CDialogInputBox.h"
#include "dialogs/CDialogMessagebox.h"
#include "dialogs/ModalRunner.h"
#include "i18n/UiText.h"
#include "logger/CLogger.h"
#include "macro/MacroFolders.h"
#include "macro/MacroTree.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace qx {

namespace fs = std::filesystem;

namespace {

// Shares of the screen area that scaledSize passes, with kDesignSize, to grownSize.
constexpr double kWidthShare = 0.6;
constexpr double kHeightShare = 0.7;
// Five digits hold 65535 but also let 99999 be typed, which OnEnChangeEditLoopCount then turns
// back to 1.
constexpr int kMaxCountDigits = 5;
// The largest value std::uint16_t holds, so the casts in typedCount and OnEnChangeEditLoopCount
// cannot wrap.
constexpr int kMaxLoopCount = 65535;
constexpr QSize kMenuItemSize(120, 20);
constexpr QSize kIconSize(16, 16);
constexpr quillLib::ColorRef kWhite = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kBlack = quillLib::rgb(0, 0, 0);
/// Language key of the refusal of a typed delay that is not a whole number of 1..32767 ms.
constexpr const char* kBadDelayKey = "qx_macro_baddelay";

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

} // namespace

// Without a profile, the bindings are built from a null pointer to macro slots.
CDialogEditPage::CDialogEditPage(fs::path macroRoot, const ProfileConfig* profile, LOGGER::CLogger& logger,
                                 QWidget* parent)
    : CDialogEditPage(std::move(macroRoot),
                      MacroBindings(profile != nullptr ? &profile->macroSlots : nullptr), logger, parent) {}

// Members are initialized in the order the class declares them, so m_library gets the moved-in
// root only while m_macroRoot is declared before it.
CDialogEditPage::CDialogEditPage(fs::path macroRoot, MacroBindings bindings, LOGGER::CLogger& logger,
                                 QWidget* parent)
    : CSkinDialog(parent), m_macroRoot(std::move(macroRoot)), m_logger(logger),
      m_library(m_macroRoot, std::move(bindings)) {
    // The frameless window has no title bar; the skin's m_close button calls reject in its place.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    createControls();
    connectControls();
}

CDialogEditPage::~CDialogEditPage() = default;

QSize CDialogEditPage::scaledSize(const QSize& area) {
    return grownSize(kDesignSize, kWidthShare, kHeightShare, area);
}

void CDialogEditPage::createControls() {
    // Each control gets the dialog as its parent, so Qt deletes them together with it. Sizes,
    // images and texts are set later, in initDialog.
    m_close = new quillLib::CQuillImageButton(this, IdClose);
    m_listLabel = new quillLib::CQuillText(this, IdListLabel);
    m_keyListLabel = new quillLib::CQuillText(this, IdKeyListLabel);
    m_hint = new quillLib::CQuillText(this, IdHint);
    m_tree = new quillLib::CQuillTreeCtrl(this, IdTree);
    m_keyList = new quillLib::CQuillListBoxST(this, IdKeyList);
    m_record = new quillLib::CQuillImageButton(this, IdRecord);
    m_autoDelay = new quillLib::CQuillCheckButton(this, IdAutoDelay);
    m_loopStop = new quillLib::CQuillRadioButton(this, IdLoopStop);
    m_loopCount = new quillLib::CQuillRadioButton(this, IdLoopCount);
    m_countEdit = new quillLib::CQuillEditEx(this, IdCountEdit);
    m_countRange = new quillLib::CQuillText(this, IdCountRange);
    m_insertLabel = new quillLib::CQuillText(this, IdInsertLabel);
    m_eventList = new quillLib::CQuillComBox(this, IdEventList);
    m_newMacro = new quillLib::CQuillImageButton(this, IdNewMacro);
    m_deleteMacro = new quillLib::CQuillImageButton(this, IdDeleteMacro);
    m_newFolder = new quillLib::CQuillImageButton(this, IdNewFolder);
    m_deleteFolder = new quillLib::CQuillImageButton(this, IdDeleteFolder);
    m_import = new quillLib::CQuillImageButton(this, IdImport);
    m_export = new quillLib::CQuillImageButton(this, IdExport);
}

void CDialogEditPage::connectControls() {
    using Button = quillLib::CQuillButtonBase;
    // Close goes through reject, which refuses while a recording runs.
    connect(m_close, &Button::clicked, this, &CDialogEditPage::reject);
    connect(m_record, &Button::clicked, this, &CDialogEditPage::OnBnClickedBtnRecord);
    connect(m_newMacro, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonCreateDefine);
    connect(m_deleteMacro, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonDeleteMacro);
    connect(m_newFolder, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonNewFolder);
    connect(m_deleteFolder, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonDeleteFolder);
    connect(m_import, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonImport);
    connect(m_export, &Button::clicked, this, &CDialogEditPage::OnBnClickedButtonExport);
    connect(m_loopStop, &Button::clicked, this, &CDialogEditPage::OnBnClickedRadioLoopStop);
    connect(m_loopCount, &Button::clicked, this, &CDialogEditPage::OnBnClickedRadioLoopCount);
    // textEdited fires only when the user types, not on setText, so texts set by showRepeat,
    // chooseRepeat and the handlers do not come back here. editingFinished fires on Enter or when
    // the edit loses focus.
    connect(m_countEdit, &QLineEdit::textEdited, this, &CDialogEditPage::OnEnChangeEditLoopCount);
    connect(m_countEdit, &QLineEdit::editingFinished, this, &CDialogEditPage::OnEnKillfocusEditLoopCount);
    // The list is refilled on every drop-down. activated brings the chosen index, which
    // OnCbnSelchangeComboEventList reads as an InsertKind.
    connect(m_eventList, &quillLib::CQuillComBox::droppedDown, this,
            &CDialogEditPage::OnCbnDropdownComboEventList);
    connect(m_eventList, &QComboBox::activated, this, &CDialogEditPage::OnCbnSelchangeComboEventList);
    connect(m_keyList, &quillLib::CQuillListBoxST::doubleClickedId, this, &CDialogEditPage::OnLbnDblclkList2);
    connect(m_tree, &quillLib::CQuillTreeCtrl::selectionChangedId, this,
            &CDialogEditPage::onTreeSelectionChanged);
    connect(m_tree, &quillLib::CQuillTreeCtrl::itemExpandedId, this,
            [this](int, QTreeWidgetItem* item, bool open) {
                // Expanding or collapsing a folder swaps between its open and closed images.
                m_tree->setItemImage(
                    item, static_cast<int>(open ? MacroImage::FolderOpen : MacroImage::FolderClosed));
            });
    connect(m_tree, &quillLib::CQuillTreeCtrl::contextMenuId, this,
            [this](int, QTreeWidgetItem*, const QPoint& globalPos) { treeMenu(globalPos); });
    // The mouse on the tree and the key list reaches eventFilter through the dialog's filter of the
    // whole application, once per event.
}

void CDialogEditPage::initDialog() {
    quillLib::applyDialogFont(this);
    // Controls are placed and skinned at the design size first, so the rescale further down can
    // scale all of them together from that size.
    resize(kDesignSize);
    setBackground(QStringLiteral("macro_nr.png"));
    placeControls();

    quillLib::applyCloseSkin(*m_close, this);
    const std::pair<quillLib::CQuillText*, const char*> labels[] = {{m_listLabel, "qx_macro_list"},
                                                                    {m_keyListLabel, "qx_macro_key_list"},
                                                                    {m_hint, "qx_macro_msg9"},
                                                                    {m_insertLabel, "qx_macro_loop"},
                                                                    {m_countRange, nullptr}};
    for (const auto& [label, key] : labels) {
        label->setTextColour(kWhite);
        label->setBackgroundSource(this);
        // The range label has no language key and shows its literal text.
        label->setText(key != nullptr ? uiText(key) : QStringLiteral("1-65535"));
    }

    m_tree->setBackgroundColour(kBlack);
    m_tree->setTextColour(kWhite);
    loadMacroTreeImages(*m_tree);

    QList<QPixmap> lineImages;
    // Images are added in this order, so a line's image value indexes into them.
    for (const char* name : {"UP_N.png", "DN_N.png", "TM_N.png"}) {
        addSkinImages(lineImages, quillLib::skinFile(QString::fromLatin1(name)));
    }
    m_keyList->setImageList(lineImages, kIconSize);

    m_record->setImages(QStringLiteral("recbtn_nr.png"), QStringLiteral("recbtn_nr.png"),
                        QStringLiteral("recbtn_dn.png"));
    m_record->setTextColour(kWhite);
    m_record->setBackgroundSource(this);
    m_record->setText(uiText("qx_macro_start"));

    m_autoDelay->setImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                           QStringLiteral("check_dn.png"));
    m_autoDelay->setTextColour(kWhite);
    m_autoDelay->setBackgroundSource(this);
    m_autoDelay->setText(uiText("qx_macro_auto"));
    // Auto delay starts on. recordKey reads the box at every key, so it can be switched during a
    // recording.
    m_autoDelay->setChecked(true);
    const std::pair<quillLib::CQuillRadioButton*, const char*> radios[] = {{m_loopStop, "qx_macro_loop2"},
                                                                           {m_loopCount, "qx_macro_loop1"}};
    for (const auto& [radio, key] : radios) {
        radio->setImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                         QStringLiteral("check_dn.png"));
        radio->setTextColour(kWhite);
        radio->setBackgroundSource(this);
        radio->setText(uiText(key));
    }
    // The until-released choice starts checked, which is why the count edit and its range label
    // start hidden.
    m_loopStop->setChecked(true);

    m_countEdit->setBackgroundColour(kBlack);
    m_countEdit->setTextColour(kWhite);
    m_countEdit->setAlignment(Qt::AlignCenter);
    m_countEdit->setMaxLength(kMaxCountDigits);
    // Accepts digits only, the empty text included, up to five of them. So 0 to 99999 can reach
    // the handlers, which check the range themselves.
    m_countEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_countEdit));
    m_countEdit->setText(QStringLiteral("1"));
    m_countEdit->hide();
    m_countRange->hide();

    m_eventList->setFaceImage(QStringLiteral("lightmodelist.png"));
    m_eventList->setTextColour(kWhite);

    const std::pair<quillLib::CQuillImageButton*, const char*> buttons[] = {
        {m_newMacro, "qx_macro_msg5"},    {m_deleteMacro, "qx_adv_str27"}, {m_newFolder, "qx_macro_msg6"},
        {m_deleteFolder, "qx_adv_str28"}, {m_import, "qx_macro_msg3"},     {m_export, "qx_macro_msg4"}};
    for (const auto& [button, key] : buttons) {
        quillLib::applyDefineSkin(*button, this);
        button->setText(uiText(key));
    }
    // Names for a screen reader, from the labels the lists and the edit stand under.
    m_tree->setAccessibleName(uiText("qx_macro_list"));
    m_keyList->setAccessibleName(uiText("qx_macro_key_list"));
    m_countEdit->setAccessibleName(uiText("qx_macro_loop1"));
    m_eventList->setAccessibleName(uiText("qx_macro_loop"));

    // The size before scaling is the design size set above. rescaleChildren moves and sizes the
    // children by the ratio from it to the scaled size.
    QSize reference = size();
    resize(scaledSize(screenArea(kDesignSize)));
    quillLib::rescaleChildren(this, reference);

    // The library root is created when missing, so the tree has a top folder to list.
    if (!isFolder(m_macroRoot)) {
        ensureFolder(m_macroRoot);
    }
    fillTree();
    m_tree->setFocus();
}

void CDialogEditPage::placeControls() {
    // Where each control sits on the 724 × 446 design.
    const std::pair<QWidget*, QRect> places[] = {
        {m_close, {684, 20, 16, 15}},         {m_listLabel, {20, 63, 184, 20}},
        {m_keyListLabel, {213, 63, 184, 20}}, {m_hint, {20, 360, 380, 20}},
        {m_tree, {20, 86, 184, 270}},         {m_keyList, {213, 88, 184, 266}},
        {m_record, {417, 86, 158, 29}},       {m_autoDelay, {417, 136, 266, 16}},
        {m_loopStop, {417, 163, 276, 16}},    {m_loopCount, {417, 189, 201, 16}},
        {m_countEdit, {417, 220, 72, 30}},    {m_countRange, {507, 226, 60, 20}},
        {m_insertLabel, {417, 274, 220, 20}}, {m_eventList, {417, 297, 220, 22}},
        {m_newMacro, {20, 406, 103, 31}},     {m_deleteMacro, {133, 406, 103, 31}},
        {m_newFolder, {246, 406, 103, 31}},   {m_deleteFolder, {359, 406, 103, 31}},
        {m_import, {472, 406, 103, 31}},      {m_export, {585, 406, 103, 31}},
    };
    for (const auto& [control, rect] : places) {
        control->setGeometry(rect);
    }
}

// --- Tree --------------------------------------------------------------------------------------

void CDialogEditPage::fillTree() {
    // Blocked signals keep the selections that pass during the rebuild from reaching
    // onTreeSelectionChanged and reloading the key list for each one.
    const QSignalBlocker quiet(m_tree);
    freeMacroTree(*m_tree, nullptr);
    fillMacroTree(*m_tree, nullptr, m_macroRoot, m_library.bindings().currentSlots(), true);
}

QTreeWidgetItem* CDialogEditPage::addTreeItem(QTreeWidgetItem* parent, const MacroTreeItem& entry,
                                              MacroImage image) {
    return insertMacroTreeItem(*m_tree, parent, entry, image);
}

fs::path CDialogEditPage::selectedPath() const {
    // An empty path stands for no selection or for an item that carries no entry.
    const MacroTreeItem* entry = macroTreeItem(m_tree->selectedItem());
    return entry != nullptr ? entry->path : fs::path();
}

fs::path CDialogEditPage::selectedMacroPath() const {
    return qx::selectedMacroPath(*m_tree);
}

fs::path CDialogEditPage::selectedFolderPath() const {
    return qx::selectedFolderPath(*m_tree);
}

QTreeWidgetItem* CDialogEditPage::selectedFolderItem() const {
    // Only a selected folder serves as the parent item; with a macro or nothing selected this is
    // null.
    return !selectedFolderPath().empty() ? m_tree->selectedItem() : nullptr;
}

QTreeWidgetItem* CDialogEditPage::findTreeItem(const fs::path& path) const {
    return findMacroTreeItem(*m_tree, path);
}

void CDialogEditPage::onTreeSelectionChanged() {
    // Whatever moved the selection (a click, the keyboard, a deleted neighbour), the key list
    // follows it, so the list always belongs to the selected macro.
    const fs::path macro = selectedMacroPath();
    if (!macro.empty()) {
        showMacro(macro);
    } else {
        clearKeyList();
        // m_macro and m_shownPath are reset together, so nothing left from the previous macro can
        // be saved later.
        m_macro = Macro{};
        m_shownPath.clear();
    }
}

bool CDialogEditPage::treeMouse(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::ContextMenu) {
        return false;
    }
    // During a recording every press, release, double-click and context menu on the tree is
    // swallowed, so the selection cannot move. The message appears once per click, on the press.
    if (isRecording()) {
        if (type == QEvent::MouseButtonPress) {
            refusedWhileRecording();
        }
        return true;
    }
    if (type != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The filter watches the viewport, so the event position is already in the coordinates itemAt
    // expects.
    if (m_tree->itemAt(mouse->position().toPoint()) == nullptr) {
        // A click on no item leaves the tree without a selection: the next command works on the
        // library's top folder.
        m_tree->selectItem(nullptr);
        return true;
    }
    return false;
}

void CDialogEditPage::treeMenu(const QPoint& globalPos) {
    quillLib::CQuillMenu menu(this);
    menu.setItemSize(kMenuItemSize);
    // A selected macro gets macro commands; a folder or no selection gets commands that create
    // inside it. Deleting a folder is offered only when an item is selected, and that item is then
    // a folder.
    if (!selectedMacroPath().empty()) {
        menu.addItem(CmdDeleteMacro, uiText("qx_adv_str27"));
        menu.addItem(CmdExport, uiText("qx_macro_msg4"));
        menu.addItem(CmdRename, uiText("qx_macro_msg20"));
    } else {
        menu.addItem(CmdNewMacro, uiText("qx_macro_msg5"));
        menu.addItem(CmdImport, uiText("qx_macro_msg3"));
        menu.addItem(CmdNewFolder, uiText("qx_macro_msg6"));
        menu.addItem(CmdRename, uiText("qx_macro_msg20"));
        if (m_tree->selectedItem() != nullptr) {
            menu.addItem(CmdDeleteFolder, uiText("qx_adv_str28"));
        }
    }
    // A command id not listed in runCommand's switch does nothing, so a dismissed menu needs no
    // check here.
    runCommand(chooseFromMenu(menu, globalPos));
}

void CDialogEditPage::runCommand(int command) {
    // Menu ids lead to the same handlers as the buttons, so each command keeps its checks however
    // it is started.
    switch (command) {
    case CmdNewFolder:
        OnBnClickedButtonNewFolder();
        break;
    case CmdDeleteFolder:
        OnBnClickedButtonDeleteFolder();
        break;
    case CmdNewMacro:
        OnBnClickedButtonCreateDefine();
        break;
    case CmdImport:
        OnBnClickedButtonImport();
        break;
    case CmdDeleteMacro:
        OnBnClickedButtonDeleteMacro();
        break;
    case CmdExport:
        OnBnClickedButtonExport();
        break;
    case CmdRename:
        OnBnClickedButtonRename();
        break;
    case CmdChangeKey:
        OnMessageChangeKey();
        break;
    case CmdDeleteKey:
        OnMessageDelKey();
        break;
    default:
        break;
    }
}

// --- Library operations ------------------------------------------------------------------------

std::optional<std::string> CDialogEditPage::askName(const char* promptKey) {
    const std::optional<QString> name = ask(promptKey, false);
    // A cancelled prompt gives nothing; an accepted empty answer gives an empty name.
    return name ? std::optional<std::string>(toStd(*name)) : std::nullopt;
}

bool CDialogEditPage::succeeded(const LibraryResult& result) {
    // This message takes the list of profiles using the macro as its argument. It is chosen by its
    // key alone, ahead of the ok() test.
    if (result.messageKey == macro_msg::kInUseBy) {
        showMessage(uiText(macro_msg::kInUseBy).arg(QString::fromStdString(profileList(result.profiles))));
    } else if (!result.ok()) {
        showMessageKey(result.messageKey.c_str());
    }
    // Callers stop on false, after the message has been shown.
    return result.ok();
}

QTreeWidgetItem* CDialogEditPage::createEntry(bool macro) {
    if (refusedWhileRecording()) {
        return nullptr;
    }
    // The parent is checked before the name prompt, so the user is not asked for a name that
    // cannot be used.
    const LibraryResult parent = m_library.parentForNew(selectedPath());
    if (!succeeded(parent)) {
        return nullptr;
    }
    // Taken from the same selection that parentForNew was given.
    QTreeWidgetItem* parentItem = selectedFolderItem();
    const std::optional<std::string> name = askName(macro ? kMacroNamePrompt : kFolderNamePrompt);
    if (!name) {
        return nullptr;
    }
    // parent.item.path is the folder the library chose for the new entry.
    const LibraryResult created =
        macro ? m_library.newMacro(parent.item.path, *name) : m_library.newFolder(parent.item.path, *name);
    if (!succeeded(created)) {
        return nullptr;
    }
    if (parentItem != nullptr) {
        // Expanded so that the new child is visible.
        parentItem->setExpanded(true);
    }
    return addTreeItem(parentItem, created.item, macro ? MacroImage::MacroFree : MacroImage::FolderClosed);
}

void CDialogEditPage::removeSelectedEntry(const LibraryResult& removed) {
    if (succeeded(removed)) {
        // Deleting a QTreeWidgetItem removes it from the tree. The handler is then called
        // directly, so the key list follows whatever is selected next, or empties.
        delete m_tree->selectedItem();
        onTreeSelectionChanged();
    }
}

void CDialogEditPage::OnBnClickedButtonCreateDefine() {
    QTreeWidgetItem* item = createEntry(true);
    if (item == nullptr) {
        return;
    }
    // save writes to m_shownPath, so the new item is selected first and the macro is set only
    // after that selection has been handled.
    m_tree->selectItem(item);
    // A new macro repeats once; it has no events, so its file stays empty until it gets some.
    m_macro = Macro{MacroLoopMode::Count, 1, 0, {}};
    save("CDialogEditPage::OnBnClickedButtonCreateDefine");
}

void CDialogEditPage::OnBnClickedButtonNewFolder() {
    // A new folder writes no macro file; the tree item is the only visible change.
    createEntry(false);
}

void CDialogEditPage::OnBnClickedButtonDeleteMacro() {
    if (!refusedWhileRecording()) {
        // With no macro selected the library gets an empty path, so a selected folder is never
        // passed to deleteMacro.
        removeSelectedEntry(m_library.deleteMacro(selectedMacroPath().empty() ? fs::path() : selectedPath()));
    }
}

void CDialogEditPage::OnBnClickedButtonDeleteFolder() {
    if (!refusedWhileRecording()) {
        removeSelectedEntry(m_library.deleteFolder(selectedPath()));
    }
}

void CDialogEditPage::OnBnClickedButtonRename() {
    if (refusedWhileRecording()) {
        return;
    }
    const fs::path selected = selectedPath();
    // Checked before the prompt, so nothing is asked for an entry that cannot be renamed.
    if (!succeeded(m_library.checkRename(selected))) {
        return;
    }
    const std::optional<std::string> name = askName(kMacroNamePrompt);
    // A cancelled or empty name leaves everything as it was.
    if (!name || name->empty()) {
        return;
    }
    // Asked before renaming, while the old path still exists.
    const bool folder = isFolder(selected);
    const LibraryResult renamed = m_library.rename(selected, *name);
    if (!succeeded(renamed)) {
        return;
    }
    if (folder) {
        // Every path below the folder changed: list the library again.
        fillTree();
        m_tree->selectItem(findTreeItem(renamed.item.path));
        onTreeSelectionChanged();
        return;
    }
    setMacroTreeItem(m_tree->selectedItem(), renamed.item);
    // Later saves go to the renamed file only because the shown path follows it here.
    if (m_shownPath == selected) {
        m_shownPath = renamed.item.path;
    }
}

void CDialogEditPage::OnBnClickedButtonImport() {
    if (refusedWhileRecording()) {
        return;
    }
    QFileDialog chooser(this);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    // The first filter limits the chooser to .xq files; the second lets any file be chosen.
    chooser.setNameFilters({QStringLiteral("QX Files(*.xq)"), QStringLiteral("All Files(*)")});
    if (ModalRunner::run(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    QTreeWidgetItem* parentItem = selectedFolderItem();
    // The target folder comes from the same selection as parentItem.
    const fs::path folder = m_library.importFolder(selectedPath());
    const fs::path source(chooser.selectedFiles().constFirst().toStdString());
    LibraryResult imported = m_library.importFile(folder, source);
    // The first attempt never replaces. This key means a macro of that name is already there, and
    // the second call passes true to replace it.
    if (imported.messageKey == macro_msg::kReplaceImport) {
        // Cancel keeps the macro that is there.
        if (!askYesNo(macro_msg::kReplaceImport)) {
            return;
        }
        imported = m_library.importFile(folder, source, true);
    }
    if (!succeeded(imported)) {
        return;
    }
    // Importing a file again replaces the copy; the tree keeps its one item for it.
    QTreeWidgetItem* item = findTreeItem(imported.item.path);
    // Looked up by path, so an item that already exists is reused instead of being added twice.
    if (item == nullptr) {
        item = addTreeItem(parentItem, imported.item, MacroImage::MacroFree);
    }
    // Only the selected item's view is reloaded; another item shows the new contents when it is
    // next selected.
    if (item == m_tree->selectedItem()) {
        showMacro(imported.item.path);
    }
}

void CDialogEditPage::OnBnClickedButtonExport() {
    if (refusedWhileRecording()) {
        return;
    }
    const fs::path selected = selectedMacroPath();
    // The selection is checked before the save chooser opens, so no file is chosen for nothing.
    if (!succeeded(m_library.checkExport(selected))) {
        return;
    }
    QFileDialog chooser(this);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setNameFilter(QStringLiteral("xq Files (*.xq)"));
    chooser.setDefaultSuffix(QString::fromLatin1(kExportDefaultSuffix));
    chooser.selectFile(QString::fromLatin1(kExportDefaultName));
    if (ModalRunner::run(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    // Only the outcome message matters here; the tree does not change.
    succeeded(m_library.exportFile(selected, fs::path(chooser.selectedFiles().constFirst().toStdString())));
}

// --- Key list and the shown macro ----------------------------------------------------------------

void CDialogEditPage::clearKeyList() {
    m_keyList->resetContent();
}

void CDialogEditPage::insertLine(int index, const MacroLine& line) {
    // Index -1 appends. The line's image value picks one of the images set in initDialog.
    m_keyList->insertString(index, toQString(line.text), static_cast<int>(line.image));
}

void CDialogEditPage::replaceLine(int index, const MacroLine& line) {
    // Replacing is a delete followed by an insert at the same index; the row is then made current
    // again, so the same line stays selected.
    m_keyList->deleteString(index);
    insertLine(index, line);
    m_keyList->setCurrentRow(index);
}

void CDialogEditPage::showRepeatChoice() {
    // A refused click has already moved the check mark: put it back.
    const bool untilReleased = m_macro.loopMode == MacroLoopMode::UntilReleased;
    m_loopStop->setChecked(untilReleased);
    m_loopCount->setChecked(!untilReleased);
}

void CDialogEditPage::showRepeat(const Macro& macro, bool fromFile) {
    // Without a whole header the view is count mode with 1. With one, UntilReleased checks its
    // radio and hides the edit; Count shows its count, for example 7; any other mode shows count
    // mode with 1.
    const bool untilReleased = fromFile && macro.loopMode == MacroLoopMode::UntilReleased;
    m_countEdit->setVisible(!untilReleased);
    m_countRange->setVisible(!untilReleased);
    m_loopStop->setChecked(untilReleased);
    m_loopCount->setChecked(!untilReleased);
    const bool count = fromFile && macro.loopMode == MacroLoopMode::Count;
    m_countEdit->setText(QString::number(count ? macro.loopCount : 1));
}

void CDialogEditPage::showMacro(const fs::path& file) {
    clearKeyList();
    m_tree->setFocus();
    // Set before reading, so later saves go to this file even when it holds no whole header.
    // m_macro is passed by reference and is filled by readMacroForEditor before showRepeat runs,
    // so showRepeat sees the new contents.
    m_shownPath = file;
    // A file without a whole header shows the default view: repeat once.
    showRepeat(m_macro, readMacroForEditor(file, m_macro).wholeHeader);
    for (const MacroEvent& event : m_macro.events) {
        insertLine(-1, lineOfEvent(event));
    }
}

// Edits call this before writing. If the selection has moved away from the shown macro, the view
// is reloaded for the new selection and the edit is dropped instead of being written into another
// file.
bool CDialogEditPage::shownIsSelected() {
    const fs::path selected = selectedMacroPath();
    if (!selected.empty() && selected == m_shownPath) {
        return true;
    }
    onTreeSelectionChanged();
    return false;
}

void CDialogEditPage::save(const char* handler) {
    // The whole macro is written each time. The result is only logged, with the handler's name and
    // 1 or 0.
    const bool written = writeMacroFile(m_macro, m_shownPath);
    m_logger.debug(" : [%s] %d\r\n", handler, written ? 1 : 0);
}

bool CDialogEditPage::chooseRepeat(MacroLoopMode mode) {
    if (refusedWhileRecording()) {
        // A refused click has still moved the radio mark; this puts it back to m_macro's mode.
        showRepeatChoice();
        return false;
    }
    const bool count = mode == MacroLoopMode::Count;
    m_countEdit->setVisible(count);
    m_countRange->setVisible(count);
    // The mode is stored before the selection check. When that check fails it reloads m_macro, so
    // the change is dropped along with it.
    m_macro.loopMode = mode;
    if (count) {
        // typedCount falls back to the stored count when the edit holds nothing valid, and the
        // edit is rewritten with the count that was taken.
        m_macro.loopCount = typedCount();
        m_countEdit->setText(QString::number(m_macro.loopCount));
    }
    return shownIsSelected();
}

void CDialogEditPage::OnBnClickedRadioLoopStop() {
    // Both radios save only when the choice was accepted and the shown macro is still selected.
    if (chooseRepeat(MacroLoopMode::UntilReleased)) {
        save("CDialogEditPage::OnBnClickedRadioLoopStop");
    }
}

void CDialogEditPage::OnBnClickedRadioLoopCount() {
    if (chooseRepeat(MacroLoopMode::Count)) {
        save("CDialogEditPage::OnBnClickedRadioLoopCount");
    }
}

void CDialogEditPage::OnEnChangeEditLoopCount() {
    const QString text = m_countEdit->text();
    if (text.isEmpty()) {
        // Cleared to type another number: nothing is taken until a digit comes or the edit is left.
        return;
    }
    bool number = false;
    const int value = text.toInt(&number);
    int count = value;
    // Typing 0 or 70000 resets the edit to 1, shows the range message and stores 1; typing 250
    // stores 250.
    if (!number || value < 1 || value > kMaxLoopCount) {
        count = 1;
        m_countEdit->setText(QStringLiteral("1"));
        showMessageKey(kCountRangeKey);
    }
    // The count shown is the count stored: a corrected entry stores 1.
    if (shownIsSelected()) {
        m_macro.loopCount = static_cast<std::uint16_t>(count);
        // Typing a count also switches the stored mode to Count.
        m_macro.loopMode = MacroLoopMode::Count;
        save("CDialogEditPage::OnEnChangeEditLoopCount");
    }
}

void CDialogEditPage::OnEnKillfocusEditLoopCount() {
    if (m_countEdit->text().isEmpty()) {
        // Leaving an empty edit puts back the count typedCount gives: the stored count, or 1.
        m_countEdit->setText(QString::number(typedCount()));
    }
}

std::uint16_t CDialogEditPage::typedCount() const {
    bool number = false;
    const int value = m_countEdit->text().toInt(&number);
    if (number && value >= 1 && value <= kMaxLoopCount) {
        return static_cast<std::uint16_t>(value);
    }
    // For example, an empty edit with a stored count of 0 gives 1; with 12 stored it gives 12.
    return std::max<std::uint16_t>(m_macro.loopCount, 1);
}

void CDialogEditPage::OnCbnDropdownComboEventList() {
    // Blocked so that clearing and refilling fire no activated signal.
    const QSignalBlocker quiet(m_eventList);
    m_eventList->clear();
    if (selectedMacroPath().empty()) {
        showMessageKey(macro_msg::kSelectMacro);
        return;
    }
    // Items are added in InsertKind order, because the chosen index is cast to that kind.
    for (const char* key : {"qx_macro_msg14", "qx_macro_msg15", "qx_macro_msg23", "qx_macro_msg16"}) {
        m_eventList->addItem(uiText(key));
    }
    // With no item current, the box shows no choice until the user picks one.
    m_eventList->setCurrentIndex(-1);
}

void CDialogEditPage::OnCbnSelchangeComboEventList(int kindIndex) {
    if (refusedWhileRecording()) {
        return;
    }
    const int pos = m_keyList->currentRow();
    // Insertions go before the selected line, so a line must be selected; a macro with no events
    // cannot take an insertion.
    if (pos < 0 || pos >= static_cast<int>(m_macro.events.size())) {
        showMessageKey("qx_adv_str29");
        return;
    }
    const auto kind = static_cast<InsertKind>(kindIndex);
    const bool validKind = kindIndex >= 0 && kindIndex < kInsertKindCount;
    // validKind is tested first, so keyRecordsAdded never sees an index outside InsertKind. The
    // limit on key events is checked before any prompt appears.
    if (validKind && keyEventCount(m_macro) + keyRecordsAdded(kind) > kMacroMaxKeyEvents) {
        showMessageKey("qx_adv_str30");
        return;
    }
    {
        const QSignalBlocker quiet(m_eventList);
        // The box is emptied again once a choice is made, so it shows no entry afterwards.
        m_eventList->clear();
    }
    if (!validKind || !shownIsSelected()) {
        return;
    }
    const bool keyMode = insertionAsksForKey(kind);
    const std::optional<QString> answer = ask(keyMode ? "qx_msg7" : "qx_macro_msg12", keyMode);
    if (!answer || answer->isEmpty()) {
        return;
    }
    std::optional<std::uint32_t> value;
    // A key answer that parseKeyAnswer rejects ends silently; a delay that parseDelay rejects is
    // refused with a message.
    if (keyMode) {
        value = parseKeyAnswer(toStd(*answer));
    } else if (const std::optional<std::uint16_t> delay = parseDelay(toStd(*answer))) {
        value = *delay;
    } else {
        showMessageKey(kBadDelayKey);
    }
    if (!value) {
        return;
    }
    const Insertion insertion = insertionFor(kind, *value);
    // Events go in before position pos, and their lines go in at the same rows of the list.
    m_macro.events.insert(m_macro.events.begin() + pos, insertion.events.begin(), insertion.events.end());
    for (std::size_t i = 0; i < insertion.lines.size(); ++i) {
        insertLine(pos + static_cast<int>(i), insertion.lines[i]);
    }
    save("CDialogEditPage::OnCbnSelchangeComboEventList");
}

void CDialogEditPage::OnLbnDblclkList2() {
    // A double-click during a recording changes nothing.
    if (!isRecording()) {
        changeSelectedEvent("CDialogEditPage::OnLbnDblclkList2");
    }
}

void CDialogEditPage::OnMessageChangeKey() {
    changeSelectedEvent("CDialogEditPage::OnMessageChangeKey");
}

void CDialogEditPage::changeSelectedEvent(const char* handler) {
    const int i = m_keyList->currentRow();
    // The row must match an event, and the shown macro must still be the selected one.
    if (i < 0 || i >= static_cast<int>(m_macro.events.size()) || !shownIsSelected()) {
        return;
    }
    MacroEvent& event = m_macro.events[static_cast<std::size_t>(i)];
    if (!event.isDelay()) {
        const std::optional<QString> answer = ask("qx_msg7", true);
        const std::optional<std::uint32_t> keyWord = answer ? parseKeyAnswer(toStd(*answer)) : std::nullopt;
        if (!keyWord) {
            return;
        }
        changeEventKey(event, *keyWord);
        // The line is redrawn from the event and its new key word.
        replaceLine(i, lineOfEvent(event, *keyWord));
    } else if (event.delay() != 0) {
        // Only delays other than 0 reach this branch.
        const std::optional<QString> answer = ask("qx_macro_msg12", false);
        if (!answer) {
            return;
        }
        const std::optional<std::uint16_t> delay = parseDelay(toStd(*answer));
        if (!delay) {
            showMessageKey(kBadDelayKey);
            return;
        }
        changeEventDelay(event, *delay);
        replaceLine(i, lineOfEvent(event));
    } else {
        // A delay event of 0 returns here without asking or saving.
        return;
    }
    save(handler);
}

void CDialogEditPage::OnMessageDelKey() {
    const int i = m_keyList->currentRow();
    if (i < 0 || i >= static_cast<int>(m_macro.events.size()) || !shownIsSelected()) {
        return;
    }
    // The event and its line are removed at the same index, which keeps list rows and events
    // aligned.
    m_macro.events.erase(m_macro.events.begin() + i);
    if (m_macro.events.empty()) {
        // A macro whose last event is deleted keeps its header alone, so the event does not come
        // back the next time the macro is shown.
        const bool written = writeMacroHeader(m_macro, m_shownPath);
        m_logger.debug(" : [%s] %d\r\n", "CDialogEditPage::OnMessageDelKey", written ? 1 : 0);
    } else {
        save("CDialogEditPage::OnMessageDelKey");
    }
    m_keyList->deleteString(i);
}

bool CDialogEditPage::keyListMouse(QEvent* event) {
    const auto type = event->type();
    // During a recording a double-click is swallowed, so no line can be edited.
    if (type == QEvent::MouseButtonDblClick && isRecording()) {
        return true;
    }
    if (type == QEvent::ContextMenu) {
        // The menu belongs to the right-button press and opens once, there.
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Left clicks, and any press during a recording, go on to the list itself.
    if (type != QEvent::MouseButtonPress || mouse->button() != Qt::RightButton || isRecording()) {
        return false;
    }
    // The menu acts on the line under the pointer: it becomes the selected line first.
    QListWidgetItem* line = m_keyList->itemAt(mouse->position().toPoint());
    if (line == nullptr) {
        // A right click on empty space opens no menu and is swallowed.
        return true;
    }
    m_keyList->setCurrentItem(line);
    quillLib::CQuillMenu menu(this);
    menu.setItemSize(kMenuItemSize);
    menu.addItem(CmdChangeKey, uiText("qx_macro_msg7"));
    menu.addItem(CmdDeleteKey, uiText("qx_macro_msg10"));
    runCommand(chooseFromMenu(menu, mouse->globalPosition().toPoint()));
    return true;
}

bool CDialogEditPage::eventFilter(QObject* watched, QEvent* event) {
    // Recording is checked first, so keys reach the recorder before any control sees them.
    if (recordingKey(watched, event)) {
        return true;
    }
    // The base filters the whole application's events, from before the controls exist.
    if (m_tree != nullptr && watched == m_tree->viewport() && treeMouse(event)) {
        return true;
    }
    if (m_keyList != nullptr && watched == m_keyList->viewport() && keyListMouse(event)) {
        return true;
    }
    return CSkinDialog::eventFilter(watched, event);
}

// --- Recording -----------------------------------------------------------------------------------

bool CDialogEditPage::refusedWhileRecording() {
    if (!isRecording()) {
        return false;
    }
    showMessageKey("qx_macro_msg17");
    return true;
}

void CDialogEditPage::OnBnClickedBtnRecord() {
    if (isRecording()) {
        stopRecording();
    } else {
        startRecording();
    }
}

void CDialogEditPage::startRecording() {
    // The macro selected when the recording starts is the one written when it stops.
    m_recordPath = selectedMacroPath();
    if (m_recordPath.empty()) {
        showMessageKey(macro_msg::kSelectMacro);
        return;
    }
    const bool count = m_loopCount->isChecked();
    // A count is taken only in count mode; until-released records 0.
    const std::uint16_t loopCount = count ? typedCount() : std::uint16_t{0};
    m_record->setText(uiText("qx_macro_stop"));
    m_record->setDisplayMode(1);
    m_record->setDisplayState(quillLib::CQuillButtonBase::Pressed);
    clearKeyList();
    // The list now shows the recording, so m_shownPath points at its file.
    m_shownPath = m_recordPath;
    m_recorder.start(this, count ? MacroLoopMode::Count : MacroLoopMode::UntilReleased, loopCount);
    // m_macro mirrors the recorder from the start, and recordKey keeps it that way.
    m_macro = m_recorder.macro();
}

void CDialogEditPage::stopRecording() {
    m_macro = m_recorder.stop();
    // Written to the macro selected at the start; the tree refuses clicks in the meantime.
    const bool written = writeMacroFile(m_macro, m_recordPath);
    m_logger.debug(" : [%s] %d\r\n", "CDialogEditPage::OnBnClickedBtnRecord", written ? 1 : 0);
    m_record->setText(uiText("qx_macro_start"));
    m_record->setDisplayMode(0);
    m_record->setDisplayState(quillLib::CQuillButtonBase::Normal);
    if (m_macro.events.empty()) {
        // Nothing was recorded and the file kept its events: show them again.
        showMacro(m_recordPath);
    }
}

void CDialogEditPage::recordKey(QKeyEvent* event) {
    // The check box is read for every key, so auto delay can be switched during a recording.
    const std::vector<MacroLine> lines = m_recorder.record(*event, m_autoDelay->isChecked());
    // No lines means the recorder took nothing from this key.
    if (lines.empty()) {
        return;
    }
    m_macro = m_recorder.macro();
    for (const MacroLine& line : lines) {
        insertLine(-1, line);
    }
    // The newest line becomes the current one.
    m_keyList->setCurrentRow(m_keyList->count() - 1);
}

bool CDialogEditPage::recordingKey(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // The widget-type test guards the static cast to QWidget below.
    if (!isRecording() || (type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
        !watched->isWidgetType()) {
        return false;
    }
    // With the grab the keys come to the dialog itself; where the window system grants no grab
    // (Wayland) they come to its focused control. Either way none of them reaches a control.
    auto* widget = static_cast<QWidget*>(watched);
    // Keys meant for other windows, such as a message box, pass on.
    if (widget != this && !isAncestorOf(widget)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The stop key ends the recording in place of being recorded.
    if (CMacroRecorder::isStopKey(*key)) {
        stopRecording();
        return true;
    }
    recordKey(key);
    return true;
}

void CDialogEditPage::reject() {
    // Closing is refused during a recording, both here through reject and through closeEvent
    // below.
    if (refusedWhileRecording()) {
        return;
    }
    CSkinDialog::reject();
}

void CDialogEditPage::closeEvent(QCloseEvent* event) {
    if (refusedWhileRecording()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    CSkinDialog::closeEvent(event);
}

// --- Prompts and messages ----------------------------------------------------------------------

void CDialogEditPage::showMessage(const QString& text) {
    CDialogMessagebox box(this);
    box.setMessage(text, CDialogMessagebox::kNotice);
    // Message boxes are placed on the same screen area the dialog scales to.
    box.setScreenArea(screenArea(kDesignSize));
    ModalRunner::run(box);
}

void CDialogEditPage::showMessageKey(const char* key) {
    showMessage(uiText(key));
}

bool CDialogEditPage::askYesNo(const char* key) {
    CDialogMessagebox box(this);
    box.setMessage(uiText(key), CDialogMessagebox::kQuestion);
    box.setScreenArea(screenArea(kDesignSize));
    return ModalRunner::run(box) == QDialog::Accepted;
}

std::optional<QString> CDialogEditPage::ask(const char* promptKey, bool keyMode) {
    CDialogInputBox box(this);
    box.setPromptText(uiText(promptKey));
    box.setCaptureKey(keyMode);
    box.setScreenArea(screenArea(kDesignSize));
    // Rejected input gives nothing; accepted input gives the box's text, which can be empty.
    if (ModalRunner::run(box) != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.resultText();
}

int CDialogEditPage::chooseFromMenu(quillLib::CQuillMenu& menu, const QPoint& globalPos) {
    // When m_menuChooser is set, it picks the command in place of the popup.
    return m_menuChooser ? m_menuChooser(menu, globalPos) : menu.trackPopup(globalPos);
}

} // namespace qx
