#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include "CQuillButton.h"
#include "CQuillCheckButton.h"
#include "CQuillComBox.h"
#include "CQuillImageButton.h"
#include "CQuillMenu.h"
#include "CQuillPicture.h"
#include "CQuillSlider.h"
#include "CQuillTabButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "FontMap.h"
#include "SkinFolder.h"
#include "SkinSetups.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/DeviceCommands.h"
#include "core/device/UnsentProfiles.h"
#include "core/i18n/Language.h"
#include "core/i18n/Settings.h"
#include "core/logger/CLogger.h"
#include "core/macro/MacroFile.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/LightModeList.h"
#include "gui/device/CDialogUpdata.h"
#include "gui/device/DeviceOperation.h"
#include "gui/device/KeyboardStatus.h"
#include "gui/device/KeyboardStatusLine.h"
#include "gui/dialogs/CDialogColorBoard.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/dialogs/ScreenArea.h"
#include "gui/i18n/UiText.h"
#include "gui/keyboard/CKeyboardPayer.h"
#include "gui/keyboard/KeyboardAccessible.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/mainwnd/CTrayIcon.h"
#include "gui/mainwnd/FirstPaintReport.h"
#include "gui/mainwnd/HistoryButtons.h"
#include "gui/mainwnd/StartupPlan.h"
#include "gui/mainwnd/StoreWatcher.h"
#include "gui/mainwnd/WindowLockWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

namespace qx {

namespace {

using quillLib::ColorRef;
using quillLib::rgb;

constexpr ColorRef kWhite = rgb(255, 255, 255);
constexpr ColorRef kListRows = 0x1E1E1E;
constexpr ColorRef kListSelection = 0xB4A139;
constexpr int kKeyboardType = 61;
// Wide enough for the longest language name in the menu's font ("Português (Brasil)").
constexpr int kLanguageMenuWidth = 150;

// The drop-down lists draw their face below a 7-pixel band; these heights leave the face room for
// a line of the dialog font without reaching the control underneath.
constexpr int kLightModeListHeight = 32;
constexpr int kGamePresetListHeight = 30;

const QRect kTitleRect(30, 11, 359, 52);
const QRect kAnimation1Rect(0, 66, 400, 30);
const QRect kAnimation2Rect(400, 27, 280, 19);
// The keyboard's status line in the free band under the keyboard picture, its help button at the
// right edge above Apply.
const QRect kStatusRect(330, 505, 500, 24);
const QRect kStatusHelpRect(850, 502, 120, 30);

} // namespace

CQXKeyboardDriverDlg::CQXKeyboardDriverDlg(MainWindowContext context, QWidget* parent)
    : quillLib::CDialogBG(parent), m_context(std::move(context)),
      m_store(ProfileStore::fileIn(m_context.dataFolder)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("QXKeyboardDriver"));
    // The main window is no dialog: Escape does not end the program.
    setCancelOnEscape(false);
    if (!m_context.screenSize) {
        m_context.screenSize = primaryScreenSize;
    }
    // A change waits for another program's change of the store without freezing the window.
    m_store.setLocker(lockDataFolderFromWindow);
}

CQXKeyboardDriverDlg::~CQXKeyboardDriverDlg() = default;

QSize CQXKeyboardDriverDlg::windowSizeFor(ScreenSize screen) {
    return grownSize({kDesignWidth, kDesignHeight}, 0.75, 0.85, {screen.width, screen.height});
}

bool CQXKeyboardDriverDlg::initialise() {
    return StartupPlan::setUpWindow(*this);
}

void CQXKeyboardDriverDlg::loadLanguageAndLibrary() {
    resize(kDesignWidth, kDesignHeight);
    m_language = startupLanguage(m_context.dataFolder, languageCodes());
    useLanguage(m_language);
    m_context.loader.load(m_context.programFolder, nullptr);
    m_startupCheck = readSetting(m_context.dataFolder, settings::kStartupCheck);
}

std::shared_ptr<CDeviceJob> CQXKeyboardDriverDlg::startStartupCheck() {
    if (m_startupCheck == 0) {
        return nullptr;
    }
    return CDeviceJob::start(
        [this](std::atomic<int32_t>& /*progress*/) { return checkLibraryInit(m_context.loader); });
}

void CQXKeyboardDriverDlg::askForBackground() {
    setBackground(QStringLiteral("bg.png"), 100, windowSizeFor(m_context.screenSize()));
}

void CQXKeyboardDriverDlg::refuseToStart() {
    CDialogMessagebox box(this);
    box.setMessage(uiText("qx_msg15"), CDialogMessagebox::kNotice);
    ModalRunner::run(box);
}

void CQXKeyboardDriverDlg::watchKeyboard() {
    std::error_code ec;
    std::filesystem::create_directories(m_context.dataFolder / "root", ec);
    m_unsent = std::make_shared<UnsentProfiles>(m_context.dataFolder);
    m_keyboardStatus = new KeyboardStatus({}, this, m_unsent);
    m_statusLine = new KeyboardStatusLine(this, *m_keyboardStatus, kStatusRect, kStatusHelpRect);
    // Reading order: the left column, then the keyboard picture and the status line's button
    // under it, then the buttons at the bottom right.
    setTabOrder(m_resetButton, m_keyboard);
    setTabOrder(m_keyboard, m_statusLine->helpButton());
    setTabOrder(m_statusLine->helpButton(), m_undoButton);
    setTabOrder(m_undoButton, m_redoButton);
    setTabOrder(m_redoButton, m_cancelButton);
    // The window opens with the focus on the profiles, as it always did.
    m_profileTabs[0]->setFocus();
    // Queued: the upload's modal run must not nest inside udev's event handler.
    connect(m_keyboardStatus, &KeyboardStatus::sendPending, this, &CQXKeyboardDriverDlg::applyProfile,
            Qt::QueuedConnection);
    m_keyboardStatus->watch();
    labelControls();
}

void CQXKeyboardDriverDlg::showStore() {
    m_store.readStore();
    // qxkb (or another copy of the window) may change the profiles while the window shows them.
    connect(new StoreWatcher(m_store, this), &StoreWatcher::storeReplaced, this,
            &CQXKeyboardDriverDlg::showReplacedStore);
    std::error_code ec;
    std::filesystem::create_directories(macroFolder(), ec);
    m_settings.write({settings::kKeyboardType, kKeyboardType});
    OnBnClickedProfile(1);
}

void CQXKeyboardDriverDlg::fitToScreen() {
    scaleToScreen();
    m_titleLabel->setTextColour(kWhite);
    m_holdOffTimer = startTimer(kUploadHoldOffMs);
}

std::filesystem::path CQXKeyboardDriverDlg::macroFolder() const {
    return macroLibraryIn(m_context.dataFolder);
}

// --- Controls -----------------------------------------------------------------------------------

namespace {

template <typename Control> Control* place(Control* control, int id, QRect rect) {
    control->setControlId(id);
    control->setGeometry(rect);
    return control;
}

quillLib::CQuillImageButton* imageButton(quillLib::CDialogBG* dialog, int id, QRect rect, const char* normal,
                                         const char* hover, const char* pressed = nullptr) {
    auto* button = place(new quillLib::CQuillImageButton(dialog), id, rect);
    button->setImages(QString::fromLatin1(normal), QString::fromLatin1(hover),
                      pressed != nullptr ? QString::fromLatin1(pressed) : QString());
    button->setBackgroundSource(dialog);
    button->setTextColour(kWhite);
    return button;
}

quillLib::CQuillImageButton* wideButton(quillLib::CDialogBG* dialog, int id, QRect rect) {
    return imageButton(dialog, id, rect, "button_nr.png", "button_ov.png", "button_dn.png");
}

quillLib::CQuillImageButton* dialogButton(quillLib::CDialogBG* dialog, int id, QRect rect) {
    auto* button = place(new quillLib::CQuillImageButton(dialog), id, rect);
    quillLib::applyButtonSkin(*button, dialog);
    return button;
}

quillLib::CQuillText* label(quillLib::CDialogBG* dialog, int id, QRect rect) {
    auto* text = place(new quillLib::CQuillText(dialog), id, rect);
    text->setTextColour(kWhite);
    text->setBackgroundSource(dialog);
    return text;
}

quillLib::CQuillComBox* dropDown(quillLib::CDialogBG* dialog, int id, QRect rect) {
    auto* list = place(new quillLib::CQuillComBox(dialog), id, rect);
    list->setFaceImage(QStringLiteral("lightmodelist.png"));
    list->setTextColour(kWhite);
    list->setItemColour(kListRows);
    list->setSelectedItemColour(kListSelection);
    list->setBackgroundSource(dialog);
    return list;
}

/// Gives the list's rows the texts of `rows` in order and shows the first. Rows already there are
/// renamed in place: rebuilding them would put the list's model through a removal and an insertion
/// at every language switch.
template <typename Rows> void labelRows(QComboBox& list, const Rows& rows) {
    if (list.count() != static_cast<int>(rows.size())) {
        list.clear();
        for (const auto& row : rows) {
            list.addItem(uiText(row.textKey));
        }
    } else {
        int index = 0;
        for (const auto& row : rows) {
            list.setItemText(index++, uiText(row.textKey));
        }
    }
    list.setCurrentIndex(0);
}

quillLib::CQuillSlider* slider(quillLib::CDialogBG* dialog, int id, QRect rect) {
    auto* control = place(new quillLib::CQuillSlider(dialog), id, rect);
    control->setRange(0, 3);
    control->setPageStep(1);
    control->setThumbImage(QStringLiteral("sliderBright.png"));
    control->setBackgroundSource(dialog);
    return control;
}

quillLib::CQuillButton* swatch(quillLib::CDialogBG* dialog, int id, QRect rect) {
    auto* button = place(new quillLib::CQuillButton(dialog), id, rect);
    return button;
}

} // namespace

void CQXKeyboardDriverDlg::createControls() {
    m_languageButton =
        imageButton(this, kIdLanguage, {870, 27, 20, 20}, "language_nr.png", "language_ov.png");
    m_minimiseButton = imageButton(this, kIdMinimise, {910, 27, 20, 20}, "min_nr.png", "min_ov.png");
    m_closeButton = imageButton(this, kIdClose, {950, 27, 20, 20}, "exit_nr.png", "exit_ov.png");
    for (int i = 0; i < 3; ++i) {
        auto* tab =
            place(new quillLib::CQuillTabButton(this), kIdProfile1 + i, QRect(30, 140 + 40 * i, 248, 30));
        tab->setImages(QStringLiteral("button_nr.png"), QStringLiteral("button_ov.png"),
                       QStringLiteral("button_dn.png"));
        tab->setBackgroundSource(this);
        tab->setTextColour(kWhite);
        m_profileTabs[static_cast<std::size_t>(i)] = tab;
    }
    m_macroEditorButton = wideButton(this, kIdMacroEditor, {30, 265, 248, 30});
    m_lightModeLabel = label(this, kIdLightModeLabel, {30, 305, 170, 20});
    m_lightModeList = dropDown(this, kIdLightModeList, {28, 325, 248, kLightModeListHeight});
    // Labels end where the control beside or under them begins: an overlap would take that
    // control's clicks and, once the controls grow, show the label over it.
    m_lightColourLabel = label(this, kIdLightColourLabel, {30, 362, 125, 20});
    m_lightColourButton = swatch(this, kIdLightColour, {157, 362, 35, 20});
    m_brightnessLabel = label(this, kIdBrightnessLabel, {30, 385, 170, 20});
    m_brightness = slider(this, kIdBrightness, {28, 405, 248, 26});
    m_speedLabel = label(this, kIdSpeedLabel, {30, 431, 226, 24});
    m_speed = slider(this, kIdSpeed, {28, 455, 248, 26});
    m_gameMode = place(new quillLib::CQuillCheckButton(this), kIdGameMode, QRect(30, 486, 100, 18));
    quillLib::applyCheckSkin(*m_gameMode, this);
    m_gamePresetList = dropDown(this, kIdGamePresetList, {30, 510, 245, kGamePresetListHeight});
    m_gameKeyColourLabel = label(this, kIdGameKeyColourLabel, {30, 545, 71, 20});
    m_gameKeyColourButton = swatch(this, kIdGameKeyColour, {103, 545, 30, 20});
    m_backColourLabel = label(this, kIdBackColourLabel, {142, 545, 53, 20});
    m_backColourButton = swatch(this, kIdBackColour, {202, 545, 30, 20});
    m_resetButton = wideButton(this, kIdFactoryReset, {30, 575, 245, 30});
    m_okButton = dialogButton(this, kIdOk, {720, 576, 70, 30});
    m_cancelButton = dialogButton(this, kIdCancel, {810, 576, 70, 30});
    m_applyButton = dialogButton(this, kIdApply, {900, 576, 70, 30});
    m_hiddenButton = dialogButton(this, kIdHidden18, {720, 540, 70, 30});
    m_undoButton = dialogButton(this, kIdUndo, {330, 576, 110, 30});
    m_redoButton = dialogButton(this, kIdRedo, {450, 576, 110, 30});
    m_okButton->hide();
    m_hiddenButton->hide();

    m_keyboard = new CKeyboardPayer(this);
    m_keyboard->setControlId(kIdKeyboard);
    m_keyboard->setGeometry(315, 150, kDesignPictureWidth, kDesignPictureHeight);
    m_keyboard->setBackgroundSource(this);
    m_keyboard->loadImage(quillLib::skinFile(QStringLiteral("keyboard61.png")));

    m_versionLabel = label(this, kIdVersion, {30, 610, 240, 20});
    m_hintLabel = label(this, kIdHint, {368, 453, 560, 20});
    m_titleLabel = label(this, kIdTitle, kTitleRect);
    // The title artwork is a picture of its own, not part of the stretched background: like the
    // animations beside it, it grows with the window, drawn from its double-size copy on large
    // screens.
    m_titleLabel->loadSkinImage(QStringLiteral("title.png"));
    m_animation1 = new quillLib::CQuillPicture(this, kIdAnimation1);
    m_animation2 = new quillLib::CQuillPicture(this, kIdAnimation2);
    m_animation1->setGeometry(kAnimation1Rect);
    m_animation2->setGeometry(kAnimation2Rect);
    // Shown once they play, which is after the window's first paint.
    m_animation1->hide();
    m_animation2->hide();

    quillLib::applyDialogFont(this);

    connectControls();
}

void CQXKeyboardDriverDlg::connectControls() {
    const auto onClick = [this](quillLib::CQuillButtonBase* button, void (CQXKeyboardDriverDlg::*handler)()) {
        connect(button, &quillLib::CQuillButtonBase::clickedId, this, handler);
    };
    onClick(m_languageButton, &CQXKeyboardDriverDlg::OnBnClickedLanguage);
    onClick(m_minimiseButton, &CQXKeyboardDriverDlg::OnBnClickedMinimise);
    onClick(m_closeButton, &CQXKeyboardDriverDlg::OnBnClickedCancel);
    onClick(m_cancelButton, &CQXKeyboardDriverDlg::OnBnClickedCancel);
    onClick(m_okButton, &CQXKeyboardDriverDlg::OnBnClickedOk);
    onClick(m_applyButton, &CQXKeyboardDriverDlg::OnBnClickedApply);
    onClick(m_macroEditorButton, &CQXKeyboardDriverDlg::OnBnClickedMacroEditor);
    onClick(m_resetButton, &CQXKeyboardDriverDlg::OnBnClickedFactoryReset);
    onClick(m_lightColourButton, &CQXKeyboardDriverDlg::OnBnClickedLightColour);
    onClick(m_gameKeyColourButton, &CQXKeyboardDriverDlg::OnBnClickedGameKeyColour);
    onClick(m_backColourButton, &CQXKeyboardDriverDlg::OnBnClickedBackColour);
    onClick(m_gameMode, &CQXKeyboardDriverDlg::OnBnClickedGameMode);
    m_history = new HistoryButtons(*this, *m_undoButton, *m_redoButton);
    connect(m_history, &HistoryButtons::undoRequested, this, &CQXKeyboardDriverDlg::OnUndo);
    connect(m_history, &HistoryButtons::redoRequested, this, &CQXKeyboardDriverDlg::OnRedo);
    for (quillLib::CQuillTabButton* tab : m_profileTabs) {
        connect(tab, &quillLib::CQuillButtonBase::clickedId, this,
                [this](int id) { OnBnClickedProfile(id - kIdProfile1 + 1); });
    }
    connect(m_keyboard, &CKeyboardPayer::clickedId, this, &CQXKeyboardDriverDlg::OnBnClickedKeyboard);
    connect(m_keyboard, &CKeyboardPayer::strokePainted, this,
            [this](const std::vector<int>& keys) { showEdit(m_editor.paintKeys(keys)); });
    // Only the user's choices count: refilling or selecting a row from here is not a command.
    connect(m_lightModeList, &QComboBox::activated, this, &CQXKeyboardDriverDlg::OnCbnSelchangeLightMode);
    connect(m_gamePresetList, &QComboBox::activated, this, &CQXKeyboardDriverDlg::OnCbnSelchangeGamePreset);
    // A slider acts once the mouse or the key lets it go; queued, so that the upload's modal run
    // does not nest inside the slider's event handler.
    for (quillLib::CQuillSlider* slider : {m_brightness, m_speed}) {
        connect(slider, &quillLib::CQuillSlider::released, this, &CQXKeyboardDriverDlg::OnSliderReleased,
                Qt::QueuedConnection);
    }
}

void CQXKeyboardDriverDlg::labelControls() {
    for (int i = 0; i < 3; ++i) {
        m_profileTabs[static_cast<std::size_t>(i)]->setText(uiText("qx_protitle") +
                                                            QStringLiteral("  %1").arg(i + 1));
    }
    m_macroEditorButton->setText(uiText("qx_page2"));
    m_lightModeLabel->setText(uiText("qx_adv_str17"));
    m_lightColourLabel->setText(uiText("qx_adv_str20"));
    m_brightnessLabel->setText(uiText("qx_adv_str7"));
    m_brightness->setAccessibleName(uiText("qx_adv_str7"));
    m_speedLabel->setText(uiText("qx_adv_str19"));
    m_speed->setAccessibleName(uiText("qx_adv_str19"));
    m_gameMode->setText(uiText("qx_adv_str21"));
    m_gameKeyColourLabel->setText(uiText("qx_adv_str22"));
    m_backColourLabel->setText(uiText("qx_adv_str23"));
    m_resetButton->setText(uiText("qx_restore"));
    m_okButton->setText(uiText("qx_ok"));
    m_cancelButton->setText(uiText("qx_cancel"));
    m_applyButton->setText(uiText("qx_apply"));
    m_hiddenButton->setText(uiText("qx_adv_str24"));
    m_versionLabel->setText(uiText("qx_adv_str31") + QString::fromLatin1(kVersion));
    m_hintLabel->setText(uiText("qx_msg23"));
    m_history->show(m_editor.history());
    // Names for a screen reader where the control shows no text of its own.
    m_languageButton->setAccessibleName(uiText("qx_a11y_language"));
    m_minimiseButton->setAccessibleName(uiText("qx_a11y_minimise"));
    m_closeButton->setAccessibleName(uiText("qx_a11y_close"));
    m_lightColourButton->setAccessibleName(uiText("qx_a11y_lightcolour"));
    m_gameKeyColourButton->setAccessibleName(uiText("qx_a11y_gamekeycolour"));
    m_backColourButton->setAccessibleName(uiText("qx_a11y_backcolour"));
    m_lightModeList->setAccessibleName(uiText("qx_adv_str17"));
    m_gamePresetList->setAccessibleName(uiText("qx_a11y_gamepreset"));
    m_keyboard->setAccessibleName(uiText("qx_a11y_keyboard"));
    announceKeyFunctions(m_keyboard); // "Default" and the macro and multimedia names change too
    if (m_statusLine != nullptr) {
        m_statusLine->relabel();
    }

    // The lists are refilled in list order and show their first row, whatever the profile holds.
    labelRows(*m_lightModeList, lightModeList());
    labelRows(*m_gamePresetList, gamePresetList());
    if (m_tray != nullptr) {
        m_tray->setToolTip(QStringLiteral("RV-314P"));
    }
}

void CQXKeyboardDriverDlg::swatchColour(quillLib::CQuillButton& button, std::uint32_t colour) {
    quillLib::applyColourSwatch(button, colour, colour);
    button.update();
}

void CQXKeyboardDriverDlg::scaleToScreen() {
    const ScreenSize screen = m_context.screenSize();
    growTo(windowSizeFor(screen));
    m_baseClientSize = size();
    // The key rectangles grow by the same factors as the window, so hit test and marks stay on
    // the picture.
    m_keyboard->bindKeyTable(scaledKeyTable(screen));
    showProfile(kKeyMarks);
}

void CQXKeyboardDriverDlg::relaidOut(QSize /*from*/) {
    m_keyboard->bindKeyTable(scaledKeyTableBy(scaleFactorsForWindow(width(), height())));
    showProfile(kKeyMarks);
}

void CQXKeyboardDriverDlg::startAnimations() {
    const auto start = [scale = skinScale()](quillLib::CQuillPicture* picture, const char* file) {
        // Laid out with the window's other controls; loading gives the control the picture's size.
        const QRect place = picture->geometry();
        // A picture that does not load is left out rather than shown as an empty box.
        const bool loaded =
            picture->loadFromFile(quillLib::skinFileAtScale(QString::fromLatin1(file), scale));
        if (loaded) {
            picture->draw();
        }
        picture->setVisible(loaded);
        picture->setGeometry(place);
    };
    start(m_animation1, "1.gif");
    start(m_animation2, "2.gif");
}

QWidget* CQXKeyboardDriverDlg::control(int id) const {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        quillLib::CWidgetBase* skinned = quillLib::CWidgetBase::of(child);
        if (skinned != nullptr && skinned->controlId() == id) {
            return child;
        }
    }
    return nullptr;
}

// --- Profile state on the controls ---------------------------------------------------------------

void CQXKeyboardDriverDlg::showProfile(unsigned parts) {
    const ProfileConfig& record = m_store.current();
    const LightInEffect light = lightInEffect(record.light);
    const bool gameMode = record.light.gameMode != 0;
    if ((parts & kLightModeRow) != 0 && m_lightModeList->currentIndex() != light.row->mode) {
        m_lightModeList->setCurrentIndex(light.row->mode);
    }
    if ((parts & kLightControls) != 0) {
        showLight(light);
    }
    if ((parts & kGamePresetRow) != 0) {
        m_gamePresetList->setCurrentIndex(m_store.shownGamePreset());
    }
    if ((parts & kGameControls) != 0) {
        m_gameMode->setChecked(gameMode);
        swatchColour(*m_gameKeyColourButton, record.light.gameKeyColor);
        swatchColour(*m_backColourButton, record.light.gameBackColor);
        showGameControls(gameMode);
    }
    if ((parts & kKeyMarks) != 0) {
        m_keyboard->refreshMarks(record, gameMode ? CKeyboardPayer::GameView : CKeyboardPayer::NormalView);
    }
    m_history->show(m_editor.history());
}

void CQXKeyboardDriverDlg::showEdit(const ProfileEdit& edit) {
    if (edit.busy) {
        // Another program kept the store locked: the controls go back to what is stored.
        m_context.loader.log().debug(
            " : the profiles are locked by another program; the change was not made\n\r\n");
        showProfile(kAllParts);
        return;
    }
    if (!edit.accepted && edit.refusal != EditRefusal::None) {
        // The controls go back to what is stored, and the reason is shown as qxkb prints it.
        showProfile(kAllParts);
        ask(refusalTextKey(edit.refusal), CDialogMessagebox::kNotice);
        return;
    }
    showProfile(edit.redraw);
    if (edit.upload) {
        apply();
    }
}

void CQXKeyboardDriverDlg::showLight(const LightInEffect& light) {
    m_speed->setVisible(light.hasSpeed());
    m_speedLabel->setVisible(light.hasSpeed());
    if (light.hasSpeed()) {
        m_speed->setValue(sliderPositionOfStep(light.speed));
    }
    m_brightness->setValue(sliderPositionOfStep(light.brightness));
    m_lightColourButton->setVisible(light.hasColour());
    m_lightColourLabel->setVisible(light.hasColour());
    if (light.hasColour()) {
        // The colour the keyboard lights in, which is also where the colour board opens.
        swatchColour(*m_lightColourButton, light.colour());
    }
}

void CQXKeyboardDriverDlg::showGameControls(bool show) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_gamePresetList, m_gameKeyColourLabel, m_gameKeyColourButton,
                                         m_backColourLabel, m_backColourButton}) {
        widget->setVisible(show);
    }
}

// --- Handlers -------------------------------------------------------------------------------------

void CQXKeyboardDriverDlg::OnBnClickedProfile(int profile) {
    quillLib::CQuillTabButton* tab = m_profileTabs[static_cast<std::size_t>(profile - 1)];
    tab->select();
    // The frame marks a key of the profile left behind.
    m_keyboard->setHoverIndex(-1);
    showEdit(m_editor.selectProfile(profile));
    for (quillLib::CQuillTabButton* each : m_profileTabs) {
        each->update();
    }
    emit stateChanged();
}

void CQXKeyboardDriverDlg::OnBnClickedMinimise() {
    if (m_tray == nullptr) {
        m_tray = new CTrayIcon(this);
        connect(m_tray, &CTrayIcon::restoreRequested, this, &CQXKeyboardDriverDlg::OnTrayRestore);
    }
    if (!m_tray->showIcon(windowIcon(), QStringLiteral("RV-314P"))) {
        // No tray on this desktop: hiding would leave no way back, so minimise instead.
        showMinimized();
        return;
    }
    hide();
}

void CQXKeyboardDriverDlg::OnTrayRestore() {
    showNormal();
    raise();
    activateWindow();
    if (m_tray != nullptr) {
        m_tray->hideIcon();
    }
}

void CQXKeyboardDriverDlg::OnBnClickedLanguage() {
    quillLib::CQuillMenu menu(this);
    menu.setItemSize(QSize(kLanguageMenuWidth, 20));
    menu.setFont(font());
    const std::vector<LanguageInfo> languages = findLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        menu.addItem(kMenuFirstLanguage + static_cast<int>(i), QString::fromStdString(languages[i].name));
    }
    activateWindow();
    const QPoint at = m_languageButton->mapToGlobal(QPoint(0, m_languageButton->height()));
    const int command = m_menuChooser ? m_menuChooser(menu, at) : menu.trackPopup(at);
    const auto chosen = static_cast<std::size_t>(command - kMenuFirstLanguage);
    if (command >= kMenuFirstLanguage && chosen < languages.size()) {
        switchLanguage(languages[chosen].code);
    }
}

void CQXKeyboardDriverDlg::switchLanguage(const std::string& code) {
    m_language = code;
    if (useLanguage(code)) {
        quillLib::retargetCjkFonts(this);
    }
    labelControls();
    for (const SettingValue& value : languageSettings(code)) {
        m_settings.write(value);
    }
}

void CQXKeyboardDriverDlg::OnBnClickedMacroEditor() {
    CDialogEditPage editor(macroFolder(), MacroBindings(m_store), m_context.loader.log(), this);
    ModalRunner::run(editor);
}

void CQXKeyboardDriverDlg::OnBnClickedFactoryReset() {
    if (!ask("qx_msg5", CDialogMessagebox::kOverwriteQuestion)) {
        return;
    }
    if (runDeviceOperation([this] { return resetKeyboard(m_context.loader); }) != kDeviceDone) {
        return;
    }
    m_keyboard->setHoverIndex(-1);
    showEdit(m_editor.restoreDefaults());
    switchLanguage(kEnglishLanguage);
}

void CQXKeyboardDriverDlg::OnBnClickedOk() {
    apply();
    done(QDialog::Accepted);
}

void CQXKeyboardDriverDlg::OnBnClickedCancel() {
    quit();
}

void CQXKeyboardDriverDlg::OnBnClickedApply() {
    apply();
}

void CQXKeyboardDriverDlg::apply() {
    applyProfile(m_store.currentProfile());
}

void CQXKeyboardDriverDlg::applyProfile(int profile) {
    const UploadOutcome outcome = runUpload(profile);
    if (!outcome.sentEmpty.empty()) {
        // The progress window's line goes with it; which macros are missing stays until read. The
        // box has one line: the file names (the full paths and reasons are in the program log).
        QStringList names;
        for (const SlotNotRead& slot : outcome.sentEmpty) {
            names << QString::fromStdString(std::filesystem::path(slot.path).filename().string());
        }
        const QString text =
            uiText("qx_msg_macroempty") + QLatin1Char(' ') + names.join(QStringLiteral(", "));
        CDialogMessagebox box(this);
        box.setMessage(text, CDialogMessagebox::kNotice);
        ModalRunner::run(box);
    }
    endUpload(outcome);
}

UploadOutcome CQXKeyboardDriverDlg::sendProfile(int profile) {
    const UploadOutcome outcome = runUpload(profile);
    endUpload(outcome);
    return outcome;
}

UploadOutcome CQXKeyboardDriverDlg::runUpload(int profile) {
    UploadOutcome outcome;
    if (!m_uploadsEnabled) {
        return outcome;
    }
    outcome.ran = true;
    m_uploading = true;
    emit stateChanged();
    CDialogUpdata progress(m_context.loader, this);
    progress.setStoredProfile(m_store.file(), profile, m_store.record(profile));
    progress.setUnsentProfiles(m_unsent);
    progress.setMacroLibrary(macroFolder());
    progress.setTitleText(uiText("qx_adv_str37"));
    // The status line learns the outcome: a profile that did not arrive is sent once the keyboard
    // is ready.
    m_keyboardStatus->uploadStarted(profile);
    connect(&progress, &CDialogUpdata::uploadFinished, m_keyboardStatus, &KeyboardStatus::uploadEnded);
    connect(&progress, &CDialogUpdata::uploadFinished, this,
            [&outcome](int result) { outcome.result = result; });
    ModalRunner::run(progress);
    outcome.sentEmpty = progress.slotsSentEmpty();
    return outcome;
}

void CQXKeyboardDriverDlg::endUpload(const UploadOutcome& outcome) {
    if (!outcome.ran) {
        return;
    }
    m_keyboardStatus->uploadClosed();
    m_uploading = false;
    emit stateChanged();
}

void CQXKeyboardDriverDlg::showStoredChange() {
    if (m_store.reload()) {
        showReplacedStore();
    }
}

void CQXKeyboardDriverDlg::showReplacedStore() {
    // An undo must not overwrite what another front end changed.
    m_editor.dropStaleHistories();
    showProfile();
}

bool CQXKeyboardDriverDlg::pickColour(std::uint32_t start, bool allowCustom, std::uint32_t& colour,
                                      int& presetIndex) {
    CDialogColorBoard board(this);
    board.setCurrentColour(start);
    board.setAllowCustom(allowCustom);
    if (ModalRunner::run(board) != QDialog::Accepted) {
        return false;
    }
    colour = board.currentColour();
    presetIndex = board.presetIndex();
    return true;
}

bool CQXKeyboardDriverDlg::ask(const char* textKey, unsigned buttonSet) {
    CDialogMessagebox box(this);
    box.setMessage(uiText(textKey), buttonSet);
    return ModalRunner::run(box) == QDialog::Accepted;
}

void CQXKeyboardDriverDlg::OnBnClickedLightColour() {
    std::uint32_t colour = 0;
    int preset = -1;
    // The board opens on the colour the swatch shows and offers the light colours only.
    // Closed without a preset clicked: nothing to change.
    if (pickColour(lightInEffect(m_store.current().light).colour(), false, colour, preset) && preset >= 0) {
        showEdit(m_editor.setColourPreset(preset));
    }
}

void CQXKeyboardDriverDlg::OnBnClickedGameKeyColour() {
    std::uint32_t colour = 0;
    int preset = -1;
    if (m_editor.takesGameColours() &&
        pickColour(m_store.current().light.gameKeyColor, true, colour, preset)) {
        showEdit(m_editor.setGameKeyColour(colour));
    }
}

void CQXKeyboardDriverDlg::OnBnClickedBackColour() {
    std::uint32_t colour = 0;
    int preset = -1;
    if (m_editor.takesGameColours() &&
        pickColour(m_store.current().light.gameBackColor, true, colour, preset)) {
        showEdit(m_editor.setAllKeysColour(colour));
    }
}

void CQXKeyboardDriverDlg::OnBnClickedKeyboard() {
    const int key = m_keyboard->clickedKey();
    if (key < 0) {
        return;
    }
    if (m_editor.takesGameColours()) {
        // The frame stays on the key.
        showEdit(m_editor.paintKey(key));
        return;
    }
    KeyFunctionResult result;
    if (chooseKeyFunction(key, result)) {
        showEdit(m_editor.assignKey(key, result));
        m_keyboard->setHoverIndex(-1);
    }
}

void CQXKeyboardDriverDlg::OnCbnSelchangeLightMode(int row) {
    showEdit(m_editor.selectLightRow(row));
}

void CQXKeyboardDriverDlg::OnCbnSelchangeGamePreset(int row) {
    showEdit(m_editor.selectGamePreset(row));
}

void CQXKeyboardDriverDlg::OnSliderReleased(int id) {
    if (id == kIdBrightness) {
        showEdit(m_editor.setBrightness(stepAtSliderPosition(m_brightness->value())));
    } else {
        showEdit(m_editor.setSpeed(stepAtSliderPosition(m_speed->value())));
    }
}

void CQXKeyboardDriverDlg::OnUndo() {
    showEdit(m_editor.undo());
}

void CQXKeyboardDriverDlg::OnRedo() {
    showEdit(m_editor.redo());
}

void CQXKeyboardDriverDlg::OnBnClickedGameMode() {
    // The box's flag flips on the press, and a store reloaded before the release sets it back to
    // what is stored: the click turns over what is stored, not what the flag says by then.
    showEdit(m_editor.setGameMode(m_store.current().light.gameMode == 0));
}

bool CQXKeyboardDriverDlg::chooseKeyFunction(int key, KeyFunctionResult& result) {
    CDialogCurKeyFun dialog(this);
    const std::string_view name = m_keyboard->keys()[static_cast<std::size_t>(key)].nameView();
    dialog.setKeyName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    dialog.setKeyCode(key);
    dialog.setProfile(&m_store.current());
    dialog.setMacroRoot(macroFolder());
    const ScreenSize screen = m_context.screenSize();
    dialog.setScreenArea(QSize(screen.width, screen.height));
    if (ModalRunner::run(dialog) != QDialog::Accepted) {
        return false;
    }
    result = dialog.result();
    return true;
}

// --- Window ---------------------------------------------------------------------------------------

void CQXKeyboardDriverDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_holdOffTimer) {
        killTimer(m_holdOffTimer);
        m_holdOffTimer = 0;
        m_uploadsEnabled = true;
        // A profile not sent before the program last ended (or by now) goes first.
        m_keyboardStatus->uploadsEnabled();
        m_keyboardStatus->readKeyCountWith([&loader = m_context.loader]() -> std::optional<int> {
            int32_t count = 0;
            return readKeyCount(loader, count) == kDeviceDone ? std::optional<int>(count) : std::nullopt;
        });
        return;
    }
    quillLib::CDialogBG::timerEvent(event);
}

void CQXKeyboardDriverDlg::paintEvent(QPaintEvent* event) {
    quillLib::CDialogBG::paintEvent(event);
    if (!m_firstPaintReported) {
        m_firstPaintReported = true;
        // Reported once the whole window, children included, has been painted.
        QTimer::singleShot(0, this, &reportFirstPaint);
        QTimer::singleShot(0, this, &CQXKeyboardDriverDlg::firstPainted);
        // The title animations decode and compose their frames once the window is on screen, so
        // that work does not hold up the first picture.
        QTimer::singleShot(0, this, &CQXKeyboardDriverDlg::startAnimations);
    }
}

void CQXKeyboardDriverDlg::closeEvent(QCloseEvent* event) {
    // The window system's close request ends the program like the close button.
    event->accept();
    quit();
}

void CQXKeyboardDriverDlg::quit() {
    if (m_tray != nullptr) {
        m_tray->hideIcon();
    }
    // Every change was written when it was made; nothing is applied or written here.
    done(QDialog::Rejected);
}

} // namespace qx
