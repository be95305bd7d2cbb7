/*
 * Builds the right-hand controls of the macro editor on the editor window and routes every change
 * to the shown macro through one MacroDocument, which saves and logs it. The library's selection
 * reaches showMacro, which opens the file and fills the key list. The repeat buttons, the count
 * edit, the insert list, the double click and the key-list menu each check shownIsSelected before
 * they write, and they use the selected key-list row as an event index. A recording hands the
 * recorder's growing macro to the document with hold after each key, and stopRecording replaces
 * the document's macro with the finished one. The constructor creates and connects the controls;
 * the caller runs setUp and placeControls afterwards.
 */
#include "gui/macro/CMacroEventEditor.h"

#include "CQuillCheckButton.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillListBoxST.h"
#include "CQuillMenu.h"
#include "CQuillRadioButton.h"
#include "CQuillText.h"
#include "SkinFolder.h"
#include "core/macro/MacroLibrary.h"
#include "gui/dialogs/CSkinDialog.h"
#include "gui/dialogs/HistoryKeys.h"
#include "gui/i18n/UiText.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/macro/MacroEditorPrompts.h"
#include "gui/macro/MacroTree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace qx {

namespace fs = std::filesystem;

namespace {

// Five digits hold the largest count in the range label, 65535; bigger five-digit entries such as
// 99999 can still be typed and are left to loopCountRefusal.
constexpr int kMaxCountDigits = 5;
constexpr QSize kMenuItemSize(120, 20);
constexpr QSize kIconSize(16, 16);
constexpr quillLib::ColorRef kWhite = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kBlack = quillLib::rgb(0, 0, 0);
/// Language key of the refusal of a typed delay that is not a whole number of 1..32767 ms.
constexpr const char* kBadDelayKey = "qx_macro_baddelay";

// The key and delay parsers take std::string, so prompt answers pass through this.
std::string toStd(const QString& text) {
    return text.toStdString();
}

} // namespace

// The window is the QObject parent, so the editor goes away with it. Each control is a child of
// the window and is known by its CDialogEditPage id. Skins, texts and places are left to setUp and
// placeControls.
CMacroEventEditor::CMacroEventEditor(CSkinDialog& window, MacroEditorPrompts& prompts,
                                     LOGGER::CLogger& logger, std::function<fs::path()> selectedMacro)
    : QObject(&window), m_window(window), m_prompts(prompts), m_selectedMacro(std::move(selectedMacro)),
      m_document(logger) {
    using Ids = CDialogEditPage;
    m_keyListLabel = new quillLib::CQuillText(&window, Ids::IdKeyListLabel);
    m_hint = new quillLib::CQuillText(&window, Ids::IdHint);
    m_keyList = new quillLib::CQuillListBoxST(&window, Ids::IdKeyList);
    m_record = new quillLib::CQuillImageButton(&window, Ids::IdRecord);
    m_autoDelay = new quillLib::CQuillCheckButton(&window, Ids::IdAutoDelay);
    m_loopStop = new quillLib::CQuillRadioButton(&window, Ids::IdLoopStop);
    m_loopCount = new quillLib::CQuillRadioButton(&window, Ids::IdLoopCount);
    m_countEdit = new quillLib::CQuillEditEx(&window, Ids::IdCountEdit);
    m_countRange = new quillLib::CQuillText(&window, Ids::IdCountRange);
    m_insertLabel = new quillLib::CQuillText(&window, Ids::IdInsertLabel);
    m_eventList = new quillLib::CQuillComBox(&window, Ids::IdEventList);
    connectControls();
}

void CMacroEventEditor::connectControls() {
    using Button = quillLib::CQuillButtonBase;
    // textEdited fires only for the user's typing and not for setText, so the corrections the
    // handler writes back do not call it again. editingFinished comes on Return or when the focus
    // leaves.
    connect(m_record, &Button::clicked, this, &CMacroEventEditor::OnBnClickedBtnRecord);
    connect(m_loopStop, &Button::clicked, this, &CMacroEventEditor::OnBnClickedRadioLoopStop);
    connect(m_loopCount, &Button::clicked, this, &CMacroEventEditor::OnBnClickedRadioLoopCount);
    connect(m_countEdit, &QLineEdit::textEdited, this, &CMacroEventEditor::OnEnChangeEditLoopCount);
    connect(m_countEdit, &QLineEdit::editingFinished, this, &CMacroEventEditor::OnEnKillfocusEditLoopCount);
    connect(m_eventList, &quillLib::CQuillComBox::droppedDown, this,
            &CMacroEventEditor::OnCbnDropdownComboEventList);
    // activated fires only for a choice the user makes, and it passes the chosen row, which the
    // handler reads as an InsertKind.
    connect(m_eventList, &QComboBox::activated, this, &CMacroEventEditor::OnCbnSelchangeComboEventList);
    connect(m_keyList, &quillLib::CQuillListBoxST::doubleClickedId, this,
            &CMacroEventEditor::OnLbnDblclkList2);
    // The window's undo and redo keys step the document's history through undoStep and redoStep.
    m_historyKeys = new HistoryKeys(m_window);
    connect(m_historyKeys, &HistoryKeys::undoPressed, this, &CMacroEventEditor::undoStep);
    connect(m_historyKeys, &HistoryKeys::redoPressed, this, &CMacroEventEditor::redoStep);
}

void CMacroEventEditor::setUp() {
    // The count-range label has no language key and shows the fixed text "1-65535".
    const std::pair<quillLib::CQuillText*, const char*> labels[] = {{m_keyListLabel, "qx_macro_key_list"},
                                                                    {m_hint, "qx_macro_msg9"},
                                                                    {m_insertLabel, "qx_macro_loop"},
                                                                    {m_countRange, nullptr}};
    for (const auto& [label, key] : labels) {
        label->setTextColour(kWhite);
        label->setBackgroundSource(&m_window);
        label->setText(key != nullptr ? uiText(key) : QStringLiteral("1-65535"));
    }

    QList<QPixmap> lineImages;
    // The order of these images sets the image index that a MacroLine's image picks in insertLine.
    for (const char* name : {"UP_N.png", "DN_N.png", "TM_N.png"}) {
        addSkinImages(lineImages, quillLib::skinFile(QString::fromLatin1(name)));
    }
    m_keyList->setImageList(lineImages, kIconSize);

    m_record->setImages(QStringLiteral("recbtn_nr.png"), QStringLiteral("recbtn_nr.png"),
                        QStringLiteral("recbtn_dn.png"));
    m_record->setTextColour(kWhite);
    m_record->setBackgroundSource(&m_window);
    m_record->setText(uiText("qx_macro_start"));

    m_autoDelay->setImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                           QStringLiteral("check_dn.png"));
    m_autoDelay->setTextColour(kWhite);
    m_autoDelay->setBackgroundSource(&m_window);
    m_autoDelay->setText(uiText("qx_macro_auto"));
    // Starts checked; its state goes to the recorder with each recorded key.
    m_autoDelay->setChecked(true);
    const std::pair<quillLib::CQuillRadioButton*, const char*> radios[] = {{m_loopStop, "qx_macro_loop2"},
                                                                           {m_loopCount, "qx_macro_loop1"}};
    for (const auto& [radio, key] : radios) {
        radio->setImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                         QStringLiteral("check_dn.png"));
        radio->setTextColour(kWhite);
        radio->setBackgroundSource(&m_window);
        radio->setText(uiText(key));
    }
    // The default view is "until released". showRepeat sets the buttons again for each macro
    // shown.
    m_loopStop->setChecked(true);

    m_countEdit->setBackgroundColour(kBlack);
    m_countEdit->setTextColour(kWhite);
    m_countEdit->setAlignment(Qt::AlignCenter);
    m_countEdit->setMaxLength(kMaxCountDigits);
    // Only digits pass, and the empty text passes too, so a sign or a letter can never reach the
    // parsers.
    m_countEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_countEdit));
    // Starts at 1 and hidden, to match the "until released" default set above.
    m_countEdit->setText(QStringLiteral("1"));
    m_countEdit->hide();
    m_countRange->hide();

    m_eventList->setFaceImage(QStringLiteral("lightmodelist.png"));
    // Names for a screen reader, from the labels the lists and the edit stand under.
    m_keyList->setAccessibleName(uiText("qx_macro_key_list"));
    m_countEdit->setAccessibleName(uiText("qx_macro_loop1"));
    m_eventList->setAccessibleName(uiText("qx_macro_loop"));
    m_eventList->setTextColour(kWhite);
}

void CMacroEventEditor::placeControls() {
    // Where each control sits on the 724 × 446 design.
    const std::pair<QWidget*, QRect> places[] = {
        {m_keyListLabel, {213, 63, 184, 20}}, {m_hint, {20, 360, 380, 20}},
        {m_keyList, {213, 88, 184, 266}},     {m_record, {417, 86, 158, 29}},
        {m_autoDelay, {417, 136, 266, 16}},   {m_loopStop, {417, 163, 276, 16}},
        {m_loopCount, {417, 189, 201, 16}},   {m_countEdit, {417, 220, 72, 30}},
        {m_countRange, {507, 226, 60, 20}},   {m_insertLabel, {417, 274, 220, 20}},
        {m_eventList, {417, 297, 220, 22}},
    };
    for (const auto& [control, rect] : places) {
        // Places are in design coordinates of the fixed 724 × 446 window.
        control->setGeometry(rect);
    }
}

// --- Key list and the shown macro ----------------------------------------------------------------

void CMacroEventEditor::clearKeyList() {
    m_keyList->resetContent();
}

void CMacroEventEditor::insertLine(int index, const MacroLine& line) {
    // Callers pass -1 to add a line at the end, as showDocument and recordKey do.
    m_keyList->insertString(index, QString::fromStdString(line.text), static_cast<int>(line.image));
}

void CMacroEventEditor::replaceLine(int index, const MacroLine& line) {
    // The line is replaced by deleting and inserting at the same row, then that row is selected
    // again, so a second change works on the same event.
    m_keyList->deleteString(index);
    insertLine(index, line);
    m_keyList->setCurrentRow(index);
}

void CMacroEventEditor::showRepeatChoice() {
    // A refused click has already moved the check mark: put it back.
    const bool untilReleased = m_document.macro().loopMode == MacroLoopMode::UntilReleased;
    // Called after a refused click, so the buttons show the mode the document still holds.
    m_loopStop->setChecked(untilReleased);
    m_loopCount->setChecked(!untilReleased);
}

void CMacroEventEditor::showRepeat(const Macro& macro, bool fromFile) {
    // Without a whole header the view falls back to counting once. For example, a file whose mode
    // reads UntilReleased but whose header is cut short shows the count button checked and "1" in
    // the edit.
    const bool untilReleased = fromFile && macro.loopMode == MacroLoopMode::UntilReleased;
    m_countEdit->setVisible(!untilReleased);
    m_countRange->setVisible(!untilReleased);
    m_loopStop->setChecked(untilReleased);
    m_loopCount->setChecked(!untilReleased);
    const bool count = fromFile && macro.loopMode == MacroLoopMode::Count;
    m_countEdit->setText(QString::number(count ? macro.loopCount : 1));
}

void CMacroEventEditor::showMacro(const fs::path& file) {
    // An empty path clears the list and closes the document without emitting macroShown.
    if (file.empty()) {
        clearKeyList();
        m_document.close();
        return;
    }
    // Emitted before the file is read, so the library takes the focus back even when the file
    // holds no events.
    emit macroShown();
    // A file without a whole header shows the default view: repeat once.
    m_wholeHeader = m_document.open(file).wholeHeader;
    // The flag is kept so that undo, redo and stopping a recording redraw with the same repeat
    // view.
    showDocument(m_wholeHeader);
}

void CMacroEventEditor::showDocument(bool wholeHeader) {
    // The list is rebuilt from the document as a whole, so it matches the events after an undo, a
    // redo or a reopen.
    clearKeyList();
    showRepeat(m_document.macro(), wholeHeader);
    for (const MacroEvent& event : m_document.macro().events) {
        insertLine(-1, lineOfEvent(event));
    }
}

void CMacroEventEditor::undoStep() {
    if (!isRecording()) {
        // The string names the step in the document's log.
        showStep(m_document.undo("CDialogEditPage::Undo"));
    }
}

void CMacroEventEditor::redoStep() {
    if (!isRecording()) {
        showStep(m_document.redo("CDialogEditPage::Redo"));
    }
}

void CMacroEventEditor::showStep(const MacroEdit& edit) {
    // A refused step leaves the list as it was.
    if (edit.refusal == EditRefusal::None) {
        // Once a step writes the file, it holds a whole header, so the flag turns true and stays
        // so until another file is opened.
        m_wholeHeader = m_wholeHeader || edit.written;
        showDocument(m_wholeHeader);
    }
}

void CMacroEventEditor::newMacro(const fs::path& file) {
    // The document creates the file with its default content; the library has already selected it.
    m_document.create(file, "CDialogEditPage::OnBnClickedButtonCreateDefine");
}

void CMacroEventEditor::renamed(const fs::path& from, const fs::path& to) {
    // The document follows the new name, so later saves go to the renamed file.
    m_document.renamed(from, to);
}

bool CMacroEventEditor::shownIsSelected() {
    // For example, if the list still shows macro A while the library has B selected, B is shown
    // and the caller drops its edit. An empty selection clears the list and also refuses.
    const fs::path selected = m_selectedMacro();
    if (!selected.empty() && selected == m_document.path()) {
        return true;
    }
    showMacro(selected);
    return false;
}

void CMacroEventEditor::chooseRepeat(MacroLoopMode mode, const char* action) {
    // A refused click has already moved the check mark, so it is put back before returning.
    if (refusedWhileRecording()) {
        showRepeatChoice();
        return;
    }
    const bool count = mode == MacroLoopMode::Count;
    m_countEdit->setVisible(count);
    m_countRange->setVisible(count);
    std::uint16_t loopCount = m_document.macro().loopCount;
    if (count) {
        // The count is taken from the edit and written back, so the edit is never left empty once
        // the count mode is chosen.
        loopCount = typedCount();
        m_countEdit->setText(QString::number(loopCount));
    }
    // The visible change happens first; it is stored only for the selected macro.
    if (shownIsSelected()) {
        m_document.setRepeat(mode, loopCount, action);
    }
}

void CMacroEventEditor::OnBnClickedRadioLoopStop() {
    chooseRepeat(MacroLoopMode::UntilReleased, "CDialogEditPage::OnBnClickedRadioLoopStop");
}

void CMacroEventEditor::OnBnClickedRadioLoopCount() {
    chooseRepeat(MacroLoopMode::Count, "CDialogEditPage::OnBnClickedRadioLoopCount");
}

void CMacroEventEditor::OnEnChangeEditLoopCount() {
    const QString text = m_countEdit->text();
    if (text.isEmpty()) {
        // Cleared to type another number: nothing is taken until a digit comes or the edit is left.
        return;
    }
    bool number = false;
    // With the digit-only validator and five characters at most, any text that is not empty
    // parses. The "not a number" case is treated like an out-of-range count.
    long long count = text.toLongLong(&number);
    if (const EditRefusal refusal = number ? loopCountRefusal(count) : EditRefusal::LoopCountOutOfRange;
        refusal != EditRefusal::None) {
        // A refused entry is reset to the minimum count, shown and then stored, so the edit and
        // the file agree.
        count = kMacroMinLoopCount;
        m_countEdit->setText(QString::number(count));
        m_prompts.showMessageKey(refusalTextKey(refusal));
    }
    // The count shown is the count stored: a corrected entry stores 1.
    if (shownIsSelected()) {
        m_document.setRepeat(MacroLoopMode::Count, count, "CDialogEditPage::OnEnChangeEditLoopCount");
    }
}

void CMacroEventEditor::OnEnKillfocusEditLoopCount() {
    // An edit left empty gets the count typedCount falls back to. Nothing is stored, because the
    // stored count has not changed.
    if (m_countEdit->text().isEmpty()) {
        m_countEdit->setText(QString::number(typedCount()));
    }
}

std::uint16_t CMacroEventEditor::typedCount() const {
    // For example, an empty edit while the stored count is 0 falls back to kMacroMinLoopCount. A
    // recording started in "until released" mode stores 0.
    bool number = false;
    const long long value = m_countEdit->text().toLongLong(&number);
    if (number && loopCountRefusal(value) == EditRefusal::None) {
        return static_cast<std::uint16_t>(value);
    }
    return std::max(m_document.macro().loopCount, kMacroMinLoopCount);
}

void CMacroEventEditor::OnCbnDropdownComboEventList() {
    // Blocked so that clearing and refilling emit no selection.
    const QSignalBlocker quiet(m_eventList);
    m_eventList->clear();
    // Without a selected macro the list stays empty and only the message is shown.
    if (m_selectedMacro().empty()) {
        m_prompts.showMessageKey(macro_msg::kSelectMacro);
        return;
    }
    // The row order of these four entries is the InsertKind index that
    // OnCbnSelchangeComboEventList receives.
    for (const char* key : {"qx_macro_msg14", "qx_macro_msg15", "qx_macro_msg23", "qx_macro_msg16"}) {
        m_eventList->addItem(uiText(key));
    }
    // No entry is preselected, so any choice, even the first row, is a change that fires
    // activated.
    m_eventList->setCurrentIndex(-1);
}

void CMacroEventEditor::OnCbnSelchangeComboEventList(int kindIndex) {
    if (refusedWhileRecording()) {
        return;
    }
    const int pos = m_keyList->currentRow();
    // An insertion needs a selected line inside the macro; the new events go in at that row,
    // before the selected event.
    if (pos < 0 || pos >= static_cast<int>(m_document.eventCount())) {
        m_prompts.showMessageKey("qx_adv_str29");
        return;
    }
    const auto kind = static_cast<InsertKind>(kindIndex);
    // An index outside the kinds skips the capacity check and stops below, after the list has been
    // cleared.
    const bool validKind = kindIndex >= 0 && kindIndex < kInsertKindCount;
    if (const EditRefusal refusal =
            validKind ? m_document.insertRefusal(keyRecordsAdded(kind)) : EditRefusal::None;
        refusal != EditRefusal::None) {
        m_prompts.showMessageKey(refusalTextKey(refusal));
        return;
    }
    {
        // The list is cleared so that it shows no choice until the next drop-down fills it again.
        const QSignalBlocker quiet(m_eventList);
        m_eventList->clear();
    }
    if (!validKind || !shownIsSelected()) {
        return;
    }
    const bool keyMode = insertionAsksForKey(kind);
    // Key kinds ask for a key and delay kinds ask for a number of milliseconds; a cancel or an
    // empty answer inserts nothing.
    const std::optional<QString> answer = m_prompts.ask(keyMode ? "qx_msg7" : "qx_macro_msg12", keyMode);
    if (!answer || answer->isEmpty()) {
        return;
    }
    std::optional<std::uint32_t> value;
    if (keyMode) {
        // An answer that does not parse as a key returns without a message of its own.
        value = parseKeyAnswer(toStd(*answer));
    } else if (const std::optional<std::uint16_t> delay = parseDelay(toStd(*answer))) {
        value = *delay;
    } else {
        m_prompts.showMessageKey(kBadDelayKey);
    }
    if (!value) {
        return;
    }
    const Insertion insertion = insertionFor(kind, *value);
    // The document checks and saves first; the key list changes only when it accepts.
    const MacroEdit edit = m_document.insert(static_cast<std::size_t>(pos), insertion.events,
                                             "CDialogEditPage::OnCbnSelchangeComboEventList");
    if (edit.refusal != EditRefusal::None) {
        m_prompts.showMessageKey(refusalTextKey(edit.refusal));
        return;
    }
    for (std::size_t i = 0; i < insertion.lines.size(); ++i) {
        // The lines go in at consecutive rows from pos, in the order insertion gives them.
        insertLine(pos + static_cast<int>(i), insertion.lines[i]);
    }
}

void CMacroEventEditor::OnLbnDblclkList2() {
    // While recording, keyListMouse also swallows the double click before it gets here.
    if (!isRecording()) {
        changeSelectedEvent("CDialogEditPage::OnLbnDblclkList2");
    }
}

void CMacroEventEditor::OnMessageChangeKey() {
    changeSelectedEvent("CDialogEditPage::OnMessageChangeKey");
}

void CMacroEventEditor::changeSelectedEvent(const char* action) {
    const int i = m_keyList->currentRow();
    // The row must be an event of the shown macro, and the shown macro must still be the selected
    // one.
    if (i < 0 || i >= static_cast<int>(m_document.eventCount()) || !shownIsSelected()) {
        return;
    }
    const auto index = static_cast<std::size_t>(i);
    MacroEvent event = m_document.macro().events[index];
    if (!event.isDelay()) {
        // A key event is changed by asking for a new key. The line is drawn from the new key word,
        // because lineOfEvent gets it as well.
        const std::optional<QString> answer = m_prompts.ask("qx_msg7", true);
        const std::optional<std::uint32_t> keyWord = answer ? parseKeyAnswer(toStd(*answer)) : std::nullopt;
        if (!keyWord) {
            return;
        }
        changeEventKey(event, *keyWord);
        replaceLine(i, lineOfEvent(event, *keyWord));
    } else if (event.delay() != 0) {
        const std::optional<QString> answer = m_prompts.ask("qx_macro_msg12", false);
        if (!answer) {
            return;
        }
        const std::optional<std::uint16_t> delay = parseDelay(toStd(*answer));
        if (!delay) {
            m_prompts.showMessageKey(kBadDelayKey);
            return;
        }
        changeEventDelay(event, *delay);
        replaceLine(i, lineOfEvent(event));
    } else {
        return;
    }
    // The key list is updated first; the document then stores the changed copy of the event and
    // saves it.
    m_document.change(index, event, action);
}

void CMacroEventEditor::OnMessageDelKey() {
    const int i = m_keyList->currentRow();
    if (i < 0 || i >= static_cast<int>(m_document.eventCount()) || !shownIsSelected()) {
        return;
    }
    // The document and the list drop the same row, so the rows stay in step with the events.
    m_document.erase(static_cast<std::size_t>(i), "CDialogEditPage::OnMessageDelKey");
    m_keyList->deleteString(i);
}

bool CMacroEventEditor::runCommand(int command) {
    // Only the two key-list commands are handled here; the library panel passes on any command it
    // does not know.
    switch (command) {
    case CDialogEditPage::CmdChangeKey:
        OnMessageChangeKey();
        return true;
    case CDialogEditPage::CmdDeleteKey:
        OnMessageDelKey();
        return true;
    default:
        return false;
    }
}

bool CMacroEventEditor::keyListMouse(QEvent* event) {
    const auto type = event->type();
    // While recording, a double click on the list is swallowed so that no event is changed.
    if (type == QEvent::MouseButtonDblClick && isRecording()) {
        return true;
    }
    if (type == QEvent::ContextMenu) {
        // The menu belongs to the right-button press and opens once, there.
        return true;
    }
    // Only a right-button press outside a recording opens the menu; every other event goes on to
    // the list.
    if (type != QEvent::MouseButtonPress || isRecording()) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton) {
        return false;
    }
    // The menu acts on the line under the pointer: it becomes the selected line first.
    QListWidgetItem* line = m_keyList->itemAt(mouse->position().toPoint());
    // A right click below the last line is swallowed and opens no menu.
    if (line == nullptr) {
        return true;
    }
    m_keyList->setCurrentItem(line);
    quillLib::CQuillMenu menu(&m_window);
    menu.setItemSize(kMenuItemSize);
    menu.addItem(CDialogEditPage::CmdChangeKey, uiText("qx_macro_msg7"));
    menu.addItem(CDialogEditPage::CmdDeleteKey, uiText("qx_macro_msg10"));
    // A command of 0 (nothing chosen) falls through runCommand as unknown.
    runCommand(m_prompts.chooseFromMenu(menu, mouse->globalPosition().toPoint()));
    return true;
}

bool CMacroEventEditor::filterEvent(QObject* watched, QEvent* event) {
    // Recording keys are checked first, so during a recording no key press or release reaches any
    // control.
    if (recordingKey(watched, event)) {
        return true;
    }
    // Only the list's viewport gets mouse handling, since that is where the list receives its
    // mouse events.
    return m_keyList != nullptr && watched == m_keyList->viewport() && keyListMouse(event);
}

// --- Recording -----------------------------------------------------------------------------------

bool CMacroEventEditor::refusedWhileRecording() {
    if (!isRecording()) {
        return false;
    }
    // Every edit refused during a recording shows this one message.
    m_prompts.showMessageKey("qx_macro_msg17");
    return true;
}

void CMacroEventEditor::OnBnClickedBtnRecord() {
    if (isRecording()) {
        stopRecording();
    } else {
        startRecording();
    }
}

void CMacroEventEditor::startRecording() {
    // A recording always goes into the macro selected in the library.
    const fs::path file = m_selectedMacro();
    if (file.empty()) {
        m_prompts.showMessageKey(macro_msg::kSelectMacro);
        return;
    }
    const bool count = m_loopCount->isChecked();
    // The count is read before the list is cleared. "Until released" stores a count of 0.
    const std::uint16_t loopCount = count ? typedCount() : std::uint16_t{0};
    m_record->setText(uiText("qx_macro_stop"));
    // The button shows the stop text and stays pressed while recording, until stopRecording sets
    // it back.
    m_record->setDisplayMode(1);
    m_record->setDisplayState(quillLib::CQuillButtonBase::Pressed);
    clearKeyList();
    m_recorder.start(&m_window, count ? MacroLoopMode::Count : MacroLoopMode::UntilReleased, loopCount);
    // The recording is the shown macro, for the selected file; it is saved when it stops.
    m_document.hold(file, m_recorder.macro());
}

void CMacroEventEditor::stopRecording() {
    // The finished recording replaces the document's macro and is saved; the action string names
    // it in the log.
    const MacroEdit edit = m_document.replace(m_recorder.stop(), "CDialogEditPage::OnBnClickedBtnRecord");
    m_record->setText(uiText("qx_macro_start"));
    m_record->setDisplayMode(0);
    m_record->setDisplayState(quillLib::CQuillButtonBase::Normal);
    if (!edit.written) {
        // Nothing was recorded and the file kept its events: show them again, from the document
        // when it went back to them (its history stays), else from the file.
        if (m_document.eventCount() != 0) {
            // The document keeps its events and its undo history, so the list is rebuilt from it
            // rather than read again.
            showDocument(m_wholeHeader);
        } else {
            // The path is copied because showMacro reopens the document that owns it.
            showMacro(fs::path(m_document.path()));
        }
    }
}

void CMacroEventEditor::recordKey(QKeyEvent* event) {
    // A key that adds nothing to the macro gives no lines and changes nothing.
    const std::vector<MacroLine> lines = m_recorder.record(*event, m_autoDelay->isChecked());
    if (lines.empty()) {
        return;
    }
    // The document is handed the grown macro after each key, so it stays the shown macro for the
    // same file.
    m_document.hold(fs::path(m_document.path()), m_recorder.macro());
    for (const MacroLine& line : lines) {
        insertLine(-1, line);
    }
    // The last line, the newest one, is selected.
    m_keyList->setCurrentRow(m_keyList->count() - 1);
}

bool CMacroEventEditor::recordingKey(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Only key presses and releases sent to widgets during a recording are considered.
    if (!isRecording() || (type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
        !watched->isWidgetType()) {
        return false;
    }
    // With the grab the keys come to the window itself; where the window system grants no grab
    // (Wayland) they come to its focused control. Either way none of them reaches a control.
    auto* widget = static_cast<QWidget*>(watched);
    // Keys sent to another window, such as a message box, pass through unrecorded.
    if (widget != &m_window && !m_window.isAncestorOf(widget)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The stop key ends the recording and is not recorded itself.
    if (CMacroRecorder::isStopKey(*key)) {
        stopRecording();
        return true;
    }
    recordKey(key);
    return true;
}

} // namespace qx
