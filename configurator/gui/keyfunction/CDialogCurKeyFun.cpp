/*
 * A modal dialog for choosing one key's function: a captured key combination, a macro from the
 * library tree, or a multimedia function. On OK it fills m_result, and Reset marks the key for its
 * own function after the user confirms. The three kind buttons switch the visible controls through
 * showMode(), which also decides m_result.mode. The capture object writes its keys straight into
 * m_result, so the key lists OK returns are the ones the capture filled. During a capture,
 * captureKey() and eventFilter() take the key presses and releases, guarded by m_capturing and
 * m_captureStarted.
 */
#include "gui/keyfunction/CDialogCurKeyFun.h"

#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "CQuillTreeCtrl.h"
#include "DialogHelpers.h"
#include "FontMap.h"
#include "SkinSetups.h"
#include "core/profile/KeyFunctionCodec.h"
#include "core/profile/KeyFunctionView.h"
#include "core/profile/ProfileConfig.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/CaptureFocus.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"
#include "gui/keyboard/KeyEventWord.h"
#include "gui/keyfunction/KeyCombinationCapture.h"
#include "gui/macro/MacroTree.h"

#include <QKeyEvent>
#include <QTreeWidgetItem>
#include <algorithm>

namespace qx {

namespace {

constexpr quillLib::ColorRef kWhite = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kBlack = quillLib::rgb(0, 0, 0);
const QString kFace = QStringLiteral("微软雅黑");
constexpr double kLargePoints = 10.0;
constexpr double kListPoints = 8.5;
// Delay of the single-shot frame timer that showMode() starts when the Combination kind is shown.
constexpr int kFrameDelayMs = 10;

constexpr QRect kTitleRect(20, 20, 298, 23);
constexpr QRect kOkRect(544, 396, 70, 30);
constexpr QRect kCancelRect(634, 396, 70, 30);
constexpr QRect kBackRect(634, 17, 30, 30);
constexpr QRect kResetRect(684, 19, 22, 22);
// The three kind arrays run in parallel: entry i gives kind button i its place, its text key and
// the mode it selects.
constexpr std::array<QRect, 3> kKindRects{QRect(20, 93, 200, 36), QRect(20, 179, 200, 36),
                                          QRect(20, 265, 200, 36)};
constexpr std::array<const char*, 3> kKindTexts{"qx_combokey", "qx_msg25", "qx_page3"};
constexpr std::array<KeyFunctionMode, 3> kKindModes{KeyFunctionMode::Combination, KeyFunctionMode::Macro,
                                                    KeyFunctionMode::Multimedia};
constexpr QRect kHintRect(307, 104, 220, 25);
constexpr QRect kKeyEditRect(311, 140, 300, 36);
constexpr QRect kLeftOutNoteRect(311, 182, 400, 22);
constexpr quillLib::ColorRef kWarning = quillLib::rgb(255, 110, 80);
constexpr QRect kMacroLabelRect(273, 104, 300, 25);
constexpr QRect kMacroTreeRect(274, 139, 360, 200);
constexpr QRect kInUseNoteRect(274, 345, 400, 20);
constexpr QRect kMultimediaLabelRect(309, 104, 300, 25);
constexpr QRect kMultimediaListRect(309, 130, 310, 30);

// Makes a text control with white text; every label of the dialog is made this way.
quillLib::CQuillText* whiteText(QWidget* parent, int id) {
    auto* text = new quillLib::CQuillText(parent, id);
    text->setTextColour(kWhite);
    return text;
}

} // namespace

CDialogCurKeyFun::CDialogCurKeyFun(QWidget* parent)
    : CSkinDialog(parent), m_title(whiteText(this, IdTitle)),
      m_ok(new quillLib::CQuillImageButton(this, IdOk)),
      m_cancel(new quillLib::CQuillImageButton(this, IdCancel)),
      m_back(new quillLib::CQuillImageButton(this, IdBack)),
      m_reset(new quillLib::CQuillImageButton(this, IdReset)), m_hint(whiteText(this, IdHint)),
      m_keyEdit(new quillLib::CQuillEditEx(this, IdKeyEdit)), m_leftOutNote(whiteText(this, IdLeftOutNote)),
      m_macroLabel(whiteText(this, IdMacroLabel)), m_inUseNote(whiteText(this, IdInUseNote)),
      m_macroTree(new quillLib::CQuillTreeCtrl(this, IdMacroTree)),
      m_multimediaLabel(whiteText(this, IdMultimediaLabel)),
      m_multimediaList(new quillLib::CQuillComBox(this, IdMultimediaList)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    for (std::size_t i = 0; i < m_kindButtons.size(); ++i) {
        // Button ids run on from IdCombination (1031, 1032, 1033), so they match IdMacro and
        // IdMultimedia in order.
        m_kindButtons[i] = new quillLib::CQuillImageButton(this, IdCombination + static_cast<int>(i));
        connect(m_kindButtons[i], &quillLib::CQuillImageButton::clicked, this, [this, i] {
            // showMode() resets the capture but leaves m_capturing false; beginCapture() then
            // makes it take keys. The later focus gain finds m_capturing already set, so it starts
            // no second capture.
            showMode(kKindModes[i]);
            if (kKindModes[i] == KeyFunctionMode::Combination) {
                beginCapture();
            }
            // On to what the kind asks for.
            modeControl(kKindModes[i])->setFocus(Qt::OtherFocusReason);
        });
    }
    connect(m_ok, &quillLib::CQuillImageButton::clicked, this, &CDialogCurKeyFun::onOk);
    connect(m_cancel, &quillLib::CQuillImageButton::clicked, this, [this] { done(Rejected); });
    // The corner back button closes the dialog just as Cancel does, with nothing chosen.
    connect(m_back, &quillLib::CQuillImageButton::clicked, this, [this] { done(Rejected); });
    connect(m_reset, &quillLib::CQuillImageButton::clicked, this, &CDialogCurKeyFun::onReset);
    connect(m_macroTree, &quillLib::CQuillTreeCtrl::itemExpandedId, this,
            [this](int, QTreeWidgetItem* item, bool expanded) {
                // The folder icon follows the folder's expanded state.
                m_macroTree->setItemImage(
                    item, static_cast<int>(expanded ? MacroImage::FolderOpen : MacroImage::FolderClosed));
            });
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(kFrameDelayMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &CDialogCurKeyFun::onFrameTimer);
}

CDialogCurKeyFun::~CDialogCurKeyFun() = default;

void CDialogCurKeyFun::initDialog() {
    // The order matters: setTexts() adds the multimedia rows and fillTree() the macro items before
    // showCurrentFunction() selects among them.
    quillLib::applyDialogFont(this);
    resize(kDesignSize);
    setBackground(QStringLiteral("pickfundlg.png"));
    placeControls();
    setTexts();
    fillTree();
    showCurrentFunction();

    // Reading order: the corner buttons, the kinds, what the kind shows, OK and Cancel.
    quillLib::chainTabOrder({m_back, m_reset, m_kindButtons[0], m_kindButtons[1], m_kindButtons[2], m_keyEdit,
                             m_macroTree, m_multimediaList, m_ok, m_cancel});
    // The dialog opens on the kind of the key's present function (the first kind for none), so
    // that no key is captured before the user asks for it.
    const auto kind = std::find(kKindModes.begin(), kKindModes.end(), m_result.mode);
    // A present function of None or Reset is not among the kinds, so the focus goes to the first
    // kind button. Focusing a kind button does not show or capture anything; only a click does.
    m_kindButtons[kind != kKindModes.end() ? static_cast<std::size_t>(kind - kKindModes.begin()) : 0]
        ->setFocus();

    // Controls are placed on the 724 × 446 design first; the window then grows to the set share of
    // the screen.
    growToScreenShare(kDesignSize, kWidthShare, kHeightShare);
}

QWidget* CDialogCurKeyFun::modeControl(KeyFunctionMode mode) const {
    switch (mode) {
    case KeyFunctionMode::Macro:
        return m_macroTree;
    case KeyFunctionMode::Multimedia:
        return m_multimediaList;
    // None and Reset have no control of their own and fall back to the capture field.
    default:
        return m_keyEdit;
    }
}

void CDialogCurKeyFun::placeControls() {
    const QFont large = quillLib::pointFont(kFace, kLargePoints);
    for (quillLib::CQuillText* text :
         {m_title, m_hint, m_leftOutNote, m_macroLabel, m_inUseNote, m_multimediaLabel}) {
        text->setBackgroundSource(this);
    }
    m_title->setFont(large);
    m_title->setGeometry(kTitleRect);

    quillLib::applyButtonSkin(*m_ok, this);
    m_ok->setGeometry(kOkRect);
    quillLib::applyButtonSkin(*m_cancel, this);
    m_cancel->setGeometry(kCancelRect);
    m_back->setImages(QStringLiteral("reback_nr.png"), QStringLiteral("reback_ov.png"),
                      QStringLiteral("reback_dn.png"));
    m_back->setGeometry(kBackRect);
    m_reset->setImages(QStringLiteral("reset_nr.png"), QStringLiteral("reset_ov.png"),
                       QStringLiteral("reset_dn.png"));
    m_reset->setGeometry(kResetRect);
    for (quillLib::CQuillImageButton* icon : {m_back, m_reset}) {
        icon->setBackgroundSource(this);
        // These two buttons show only their images; their names for a screen reader are set in
        // setTexts().
        icon->setText(QString());
    }
    for (std::size_t i = 0; i < m_kindButtons.size(); ++i) {
        quillLib::applyButtonSkin(*m_kindButtons[i], this);
        m_kindButtons[i]->setFont(large);
        m_kindButtons[i]->setGeometry(kKindRects[i]);
    }

    m_hint->setGeometry(kHintRect);
    m_keyEdit->setBackgroundColour(kBlack);
    m_keyEdit->setTextColour(kWhite);
    m_keyEdit->setFont(large);
    // The edit only shows the captured keys; every key press goes to the capture instead, and
    // read-only keeps an input method from making text of them first.
    m_keyEdit->setReadOnly(true);
    m_keyEdit->setGeometry(kKeyEditRect);
    m_leftOutNote->setTextColour(kWarning);
    m_leftOutNote->setGeometry(kLeftOutNoteRect);

    m_macroLabel->setGeometry(kMacroLabelRect);
    m_macroTree->setBackgroundColour(kBlack);
    m_macroTree->setTextColour(kWhite);
    loadMacroTreeImages(*m_macroTree);
    m_macroTree->setGeometry(kMacroTreeRect);
    m_inUseNote->setGeometry(kInUseNoteRect);

    m_multimediaLabel->setGeometry(kMultimediaLabelRect);
    m_multimediaList->setFaceImage(QStringLiteral("lightmodelist.png"));
    m_multimediaList->setFont(quillLib::pointFont(kFace, kListPoints));
    // The rows are drawn on the list's dark grey: white text, as in the macro editor's list.
    m_multimediaList->setTextColour(kWhite);
    m_multimediaList->setGeometry(kMultimediaListRect);
}

void CDialogCurKeyFun::setTexts() {
    m_ok->setText(uiText("qx_ok"));
    m_cancel->setText(uiText("qx_cancel"));
    // The title is the translated text followed by the key's name, set through setKeyName() before
    // the dialog opens.
    m_title->setText(uiText("qx_msg34") + m_keyName);
    for (std::size_t i = 0; i < m_kindButtons.size(); ++i) {
        m_kindButtons[i]->setText(uiText(kKindTexts[i]));
    }
    m_hint->setText(uiText("qx_combo_tips"));
    m_macroLabel->setText(uiText("qx_macro_list"));
    m_inUseNote->setText(uiText("qx_msg37"));
    m_multimediaLabel->setText(uiText("qx_page3"));
    // Names for a screen reader where the control shows no text of its own.
    m_back->setAccessibleName(uiText("qx_a11y_close"));
    m_reset->setAccessibleName(uiText("qx_a11y_keyreset"));
    m_keyEdit->setAccessibleName(uiText("qx_combokey"));
    m_macroTree->setAccessibleName(uiText("qx_macro_list"));
    m_multimediaList->setAccessibleName(uiText("qx_page3"));
    // Rows are added in the order of kMultimediaFunctions, so a row index maps straight back to
    // its entry in onOk() and to the row that showCurrentFunction() selects.
    for (const MultimediaFunction& function : kMultimediaFunctions) {
        m_multimediaList->addItem(uiText(function.textKey));
    }
    // The list starts with no row selected; OK in the Multimedia kind without a choice then closes
    // Rejected.
    m_multimediaList->setCurrentIndex(-1);
}

void CDialogCurKeyFun::fillTree() {
    // Once the profile's five slots are used, only the macros in them are offered.
    const MacroSlots* profileSlots = m_profile != nullptr ? &m_profile->macroSlots : nullptr;
    fillMacroTree(*m_macroTree, nullptr, m_macroRoot, profileSlots, false);
}

void CDialogCurKeyFun::showMode(KeyFunctionMode mode) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_hint, m_keyEdit, m_leftOutNote, m_macroLabel, m_inUseNote,
                                         m_macroTree, m_multimediaLabel, m_multimediaList}) {
        control->hide();
    }
    // The mode is None while the controls change, and it stays None for None and Reset. Only the
    // three kinds set it below.
    m_result.mode = KeyFunctionMode::None;
    switch (mode) {
    case KeyFunctionMode::Combination:
        // start() sets keyCount to 0, so leaving the Combination kind and coming back drops an
        // earlier capture.
        m_capture.start();
        m_capturing = false;
        m_keyEdit->clear();
        m_hint->show();
        m_keyEdit->show();
        // After 10 ms onFrameTimer() may recompute the capture field's frame.
        m_frameTimer.start();
        break;
    case KeyFunctionMode::Macro:
        m_macroLabel->show();
        m_inUseNote->show();
        m_macroTree->show();
        break;
    case KeyFunctionMode::Multimedia:
        m_multimediaLabel->show();
        m_multimediaList->show();
        break;
    case KeyFunctionMode::None:
    case KeyFunctionMode::Reset:
        return;
    }
    m_result.mode = mode;
}

void CDialogCurKeyFun::onFrameTimer() {
    // The frame is recomputed and repainted only while the field's band() is empty.
    if (m_keyEdit->band().isEmpty()) {
        m_keyEdit->recalcFrame();
        m_keyEdit->update();
    }
}

void CDialogCurKeyFun::beginCapture() {
    m_capture.start();
    m_keyEdit->clear();
    // start() has just cleared the left-out keys, so the note hides.
    showLeftOut();
    m_capturing = true;
    // Keys pressed before this point do not count. A Tab that moved the focus here has its release
    // arrive during the capture, and without this flag that release would end the capture at once.
    m_captureStarted = false;
}

void CDialogCurKeyFun::showLeftOut() {
    const QString leftOut = QString::fromStdString(m_capture.leftOutText());
    // For example, a left-out text of "Alt" puts "Alt" into the translated note's placeholder.
    m_leftOutNote->setText(leftOut.isEmpty() ? QString() : uiText("qx_combo_leftout").arg(leftOut));
    m_leftOutNote->setVisible(!leftOut.isEmpty());
}

void CDialogCurKeyFun::endCapture() {
    m_capturing = false;
    // Moving the focus away makes the field report a focus loss; m_capturing is already false by
    // then.
    m_ok->setFocus(Qt::TabFocusReason);
}

bool CDialogCurKeyFun::captureKey(QKeyEvent* event) {
    // Outside a capture no key is taken here.
    if (m_result.mode != KeyFunctionMode::Combination || !m_capturing) {
        return false;
    }
    // Every key press is the capture's, Enter, Escape, Tab and the arrows too. A held key is one
    // press, and a key the program has no code for is not part of a combination.
    const std::uint32_t word = keyWordFromEvent(*event);
    if (event->isAutoRepeat() || word == 0) {
        return true;
    }
    m_captureStarted = true;
    // press() returns false for a key still held or for an unchanged combination; the field and
    // the note then stay as they are.
    if (m_capture.press(virtualKeyFromEvent(*event), word)) {
        // The edit always names exactly the keys that OK would store, and the note what it left out.
        m_keyEdit->setText(QString::fromStdString(m_capture.text()));
        showLeftOut();
    }
    return true;
}

bool CDialogCurKeyFun::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes of the capture field drive the capture only in the Combination kind. Regaining
    // the focus (a click, Shift+Tab) starts a new capture. Losing it only stops taking keys; the
    // captured keys stay.
    if (m_result.mode == KeyFunctionMode::Combination && watched == m_keyEdit) {
        const CaptureFocusChange change = captureFocusChange(*event);
        if (change == CaptureFocusChange::Gained && !m_capturing) {
            beginCapture();
        } else if (change == CaptureFocusChange::Lost) {
            m_capturing = false;
        }
    }
    if (m_result.mode == KeyFunctionMode::Combination && m_capturing && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only releases sent to the dialog or its descendants are taken.
        const bool mine = widget == this || isAncestorOf(widget);
        if (mine && event->type() == QEvent::KeyRelease) {
            // A released key leaves the keys held, so it is not part of the next combination;
            // once none of this capture's keys is held the capture is done.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) {
                m_capture.release(keyWordFromEvent(*key));
                // The capture ends only after a key pressed in it was seen and the last held key
                // has gone.
                if (m_captureStarted && !m_capture.keysHeld()) {
                    endCapture();
                }
            }
            return true;
        }
        if (widget == this && event->type() == QEvent::WindowDeactivate) {
            // Keys released in another window never come here.
            m_capture.releaseAll();
        }
    }
    // Every event not taken above goes on to the base filter.
    return CSkinDialog::eventFilter(watched, event);
}

void CDialogCurKeyFun::showCurrentFunction() {
    const KeyFunctionView current =
        m_profile != nullptr ? keyFunctionOf(*m_profile, m_keyCode) : KeyFunctionView{};
    // showMode() resets the capture, so keyCount is 0 and the field below only displays the stored
    // combination.
    showMode(current.mode);
    switch (current.mode) {
    case KeyFunctionMode::Combination:
        // Shown only: OK without a new key press leaves the key as it is.
        m_keyEdit->setText(QString::fromStdString(current.combination));
        break;
    case KeyFunctionMode::Macro:
        // The ancestor folders are expanded so that the selected macro can be seen.
        if (QTreeWidgetItem* item = findMacroTreeItem(*m_macroTree, current.macroPath)) {
            for (QTreeWidgetItem* folder = item->parent(); folder != nullptr; folder = folder->parent()) {
                folder->setExpanded(true);
            }
            m_macroTree->selectItem(item);
            m_macroTree->scrollToItem(item);
        }
        break;
    case KeyFunctionMode::Multimedia:
        m_multimediaList->setCurrentIndex(current.multimediaRow);
        break;
    case KeyFunctionMode::None:
    case KeyFunctionMode::Reset:
        break;
    }
}

bool CDialogCurKeyFun::showMessage(const char* textKey, unsigned buttonSet) {
    CDialogMessagebox box(this);
    box.setMessage(uiText(textKey), buttonSet);
    // True only when the message box closes Accepted.
    return ModalRunner::run(box) == Accepted;
}

void CDialogCurKeyFun::onOk() {
    bool chosen = false;
    switch (m_result.mode) {
    case KeyFunctionMode::Combination:
        // keyCount is above 0 only after a press since the last reset. Otherwise the dialog closes
        // Rejected and the key keeps its function.
        chosen = m_result.keyCount > 0;
        break;
    case KeyFunctionMode::Macro:
        if (!takeMacro()) {
            // Without a usable macro the dialog stays open, so the user can choose again.
            return;
        }
        chosen = true;
        break;
    case KeyFunctionMode::Multimedia:
        if (const int row = m_multimediaList->currentIndex(); row >= 0) {
            // A multimedia function is stored as one key-data entry, the code of its row.
            m_result.keyData[0] = kMultimediaFunctions[static_cast<std::size_t>(row)].code;
            m_result.keyCount = 1;
            chosen = true;
        }
        break;
    case KeyFunctionMode::None:
    case KeyFunctionMode::Reset:
        break;
    }
    done(chosen ? Accepted : Rejected);
}

bool CDialogCurKeyFun::takeMacro() {
    const std::filesystem::path path = selectedMacroPath(*m_macroTree);
    if (path.empty()) {
        showMessage("qx_msg3", CDialogMessagebox::kNotice);
        return false;
    }
    // A profile slot holds at most 259 bytes of path: a longer one could not be bound, and the key
    // would lose its function for nothing.
    if (!macroPathFits(path.native())) {
        showMessage("qx_macro_pathlong", CDialogMessagebox::kNotice);
        return false;
    }
    // The path is stored in the platform's native string form.
    m_result.macroPath = path.native();
    return true;
}

void CDialogCurKeyFun::onReset() {
    if (!showMessage("qx_msg14", CDialogMessagebox::kOverwriteQuestion)) {
        return;
    }
    // Reset keeps the key lists untouched; the caller sees only the mode.
    m_result.mode = KeyFunctionMode::Reset;
    done(Accepted);
}

} // namespace qx
