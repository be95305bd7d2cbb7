#pragma once

#include "CDialogBG.h"
#include "core/device/ConfigUpload.h"
#include "core/device/DeviceCommands.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/Settings.h"
#include "core/keyboard/KeyTable.h"
#include "core/profile/KeyFunctionResult.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileStore.h"

#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

namespace quillLib {
class CQuillButton;
class CQuillCheckButton;
class CQuillComBox;
class CQuillImageButton;
class CQuillMenu;
class CQuillPicture;
class CQuillSlider;
class CQuillTabButton;
class CQuillText;
} // namespace quillLib

namespace qx {

class CDeviceJob;
class HistoryButtons;
class CKeyboardPayer;
class CTactlinkLoader;
class KeyboardStatus;
class KeyboardStatusLine;
class CTrayIcon;
class UnsentProfiles;

/// What one upload of the window ended with.
struct UploadOutcome {
    bool ran = false;         ///< false while uploads are held off at start-up: nothing was sent
    int result = kDeviceDone; ///< DeviceResult
    SlotsNotRead sentEmpty;   ///< macro slots sent empty (their files not read)
};

/// What the main window works with; the program passes the real folders, tests their own.
struct MainWindowContext {
    std::filesystem::path programFolder; ///< libtactlink.so beside the program
    std::filesystem::path dataFolder;    ///< config.ini, QXKeyboard_Config.dll, root/, log/
    CTactlinkLoader& loader;
    /// The primary screen's full-screen client area; the window and the key rectangles scale to it.
    std::function<ScreenSize()> screenSize;
};

/// The main window: profiles, lighting, game mode, the keyboard picture, factory reset, language
/// and the tray. Each control calls one ProfileEditor operation, which writes the profile store;
/// the window then draws what the edit changed and, when the edit says so (lighting), uploads the
/// current profile to the keyboard, as Apply does.
class CQXKeyboardDriverDlg : public quillLib::CDialogBG {
    Q_OBJECT
public:
    /// Control ids, as the handlers and tests name them.
    enum ControlId {
        kIdMinimise = 3,
        kIdLanguage = 4,
        kIdProfile1 = 5,
        kIdProfile2 = 6,
        kIdProfile3 = 7,
        kIdMacroEditor = 8,
        kIdFactoryReset = 10,
        kIdOk = 11,
        kIdCancel = 12,
        kIdApply = 13,
        kIdLightColour = 15,
        kIdGameKeyColour = 16,
        kIdBackColour = 17,
        kIdHidden18 = 18,
        kIdLightModeList = 1000,
        kIdLightModeLabel = 1001,
        kIdClose = 1002,
        kIdLightColourLabel = 1003,
        kIdGamePresetList = 1004,
        kIdGameKeyColourLabel = 1005,
        kIdBackColourLabel = 1006,
        kIdBrightness = 1019,
        kIdBrightnessLabel = 1020,
        kIdSpeed = 1021,
        kIdSpeedLabel = 1022,
        kIdGameMode = 1023,
        kIdKeyboard = 1029,
        kIdAnimation1 = 1040,
        kIdAnimation2 = 1041,
        kIdTitle = 1042,
        kIdVersion = 1043,
        kIdHint = 1044,
        kIdUndo = 1045,
        kIdRedo = 1046,
    };
    /// Command id of the language menu's first item; the others follow in the menu's order.
    static constexpr int kMenuFirstLanguage = 10000;
    static constexpr int kDesignWidth = 1000;
    static constexpr int kDesignHeight = 640;
    /// Uploads stay off until this long after start-up, so start-up sends nothing.
    static constexpr int kUploadHoldOffMs = 100;

    explicit CQXKeyboardDriverDlg(MainWindowContext context, QWidget* parent = nullptr);
    ~CQXKeyboardDriverDlg() override;

    /// Start-up (StartupPlan::setUpWindow): settings, language, the device library and its check,
    /// folders, controls, the profile store, profile 1, the size for the screen and the upload
    /// hold-off. False when the check failed (the message was shown): the program then ends.
    bool initialise();

    /// The profiles as the window shows them; every change goes through the window's edits.
    const ProfileStore& store() const { return m_store; }
    /// The code of the interface language ("en", "zh-CHS", "de").
    const std::string& language() const { return m_language; }
    bool uploadsEnabled() const { return m_uploadsEnabled; }
    CKeyboardPayer& keyboardPicture() { return *m_keyboard; }
    KeyboardStatus& keyboardStatus() { return *m_keyboardStatus; }
    KeyboardStatusLine& statusLine() { return *m_statusLine; }
    /// root/KeyboardNum61 in the data folder: the macro library.
    std::filesystem::path macroFolder() const;
    /// The control with `id`, or nullptr.
    QWidget* control(int id) const;
    /// The window size for a screen: 0.75 × width and 0.85 × height, at least 1000 × 640.
    static QSize windowSizeFor(ScreenSize screen);

    /// Sends the current profile to the keyboard through the progress dialog, which shows the
    /// outcome; does nothing until uploads are enabled.
    void apply();
    /// Sends profile 1..3 as the store holds it when the upload begins; tells the user of macro
    /// slots sent empty.
    void applyProfile(int profile);
    /// Picks from the language menu: the menu's own trackPopup unless a test sets another chooser.
    using MenuChooser = std::function<int(quillLib::CQuillMenu& menu, const QPoint& globalPos)>;
    void setMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }
    /// Switches the interface language to `code` ("en", "de"), relabels, stores the setting.
    void switchLanguage(const std::string& code);
    /// Sends profile 1..3 through the progress dialog, as applyProfile, and gives the outcome
    /// instead of showing it (a script asked for the upload).
    UploadOutcome sendProfile(int profile);
    /// An upload's progress dialog is open.
    bool uploading() const { return m_uploading; }
    /// Takes what another front end wrote to the store file now, without waiting for the watcher.
    void showStoredChange();
    /// Brings the window to the front (from the tray, minimised or behind others).
    void showAndRaise() { OnTrayRestore(); }
    /// Ends the program as the close button does.
    void quitProgram() { quit(); }
    /// The program's version, as the window shows it.
    static constexpr const char* kVersion = "1.0.0";

    // Handlers of the controls.
    void OnBnClickedProfile(int profile);
    void OnBnClickedMinimise();
    void OnTrayRestore();
    void OnBnClickedLanguage();
    void OnBnClickedMacroEditor();
    void OnBnClickedFactoryReset();
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnBnClickedApply();
    void OnBnClickedLightColour();
    void OnBnClickedGameKeyColour();
    void OnBnClickedBackColour();
    void OnBnClickedKeyboard();
    void OnCbnSelchangeLightMode(int row);
    void OnCbnSelchangeGamePreset(int row);
    void OnSliderReleased(int id);
    void OnBnClickedGameMode();
    void OnUndo();
    void OnRedo();

signals:
    /// The whole window has been painted once (queued after that first paint).
    void firstPainted();
    /// Another profile is current, or an upload began or ended.
    void stateChanged();

protected:
    /// Opens the key-function dialog for `key`; true with the chosen function in `result` when the
    /// user confirmed one.
    bool chooseKeyFunction(int key, KeyFunctionResult& result);

    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void relaidOut(QSize from) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The start-up steps, in the order StartupPlan::setUpWindow runs them.
    friend class StartupPlan;
    void loadLanguageAndLibrary();
    /// The start-up check of the device library on a device job's thread; none with check=0.
    std::shared_ptr<CDeviceJob> startStartupCheck();
    void askForBackground();
    /// Tells the user the device library did not start.
    void refuseToStart();
    void watchKeyboard();
    void showStore();
    void fitToScreen();

    void createControls();
    void connectControls();
    void labelControls();
    /// Draws the parts (ProfilePart bits) of the current record on the controls and the picture.
    void showProfile(unsigned parts = kAllParts);
    /// The store took another front end's change: histories it made stale go, and it is drawn.
    void showReplacedStore();
    /// Draws what `edit` changed and uploads when it says so.
    void showEdit(const ProfileEdit& edit);
    void showLight(const LightInEffect& light);
    void showGameControls(bool show);
    void swatchColour(quillLib::CQuillButton& swatch, std::uint32_t colour);
    void scaleToScreen();
    void startAnimations();
    /// Opens the colour board; true on OK with the chosen colour and preset index.
    bool pickColour(std::uint32_t start, bool allowCustom, std::uint32_t& colour, int& presetIndex);
    bool ask(const char* textKey, unsigned buttonSet);
    void quit();
    /// The progress dialog of one upload; endUpload after whatever the caller shows of it.
    UploadOutcome runUpload(int profile);
    void endUpload(const UploadOutcome& outcome);

    MainWindowContext m_context;
    ProfileStore m_store;
    ProfileEditor m_editor{m_store};
    /// The window's settings are stored through it: a switch of language does not wait for the disk.
    SettingSaver m_settings{m_context.dataFolder};
    std::string m_language = kChineseLanguage;
    int m_startupCheck = 1;
    bool m_uploadsEnabled = false;
    int m_holdOffTimer = 0;
    QSize m_baseClientSize;
    bool m_firstPaintReported = false;
    bool m_uploading = false;

    quillLib::CQuillImageButton* m_languageButton = nullptr;
    MenuChooser m_menuChooser;
    quillLib::CQuillImageButton* m_minimiseButton = nullptr;
    quillLib::CQuillImageButton* m_closeButton = nullptr;
    std::array<quillLib::CQuillTabButton*, 3> m_profileTabs{};
    quillLib::CQuillImageButton* m_macroEditorButton = nullptr;
    quillLib::CQuillImageButton* m_resetButton = nullptr;
    quillLib::CQuillImageButton* m_okButton = nullptr;
    quillLib::CQuillImageButton* m_cancelButton = nullptr;
    quillLib::CQuillImageButton* m_applyButton = nullptr;
    quillLib::CQuillImageButton* m_hiddenButton = nullptr;
    quillLib::CQuillImageButton* m_undoButton = nullptr;
    quillLib::CQuillImageButton* m_redoButton = nullptr;
    HistoryButtons* m_history = nullptr;
    quillLib::CQuillButton* m_lightColourButton = nullptr;
    quillLib::CQuillButton* m_gameKeyColourButton = nullptr;
    quillLib::CQuillButton* m_backColourButton = nullptr;
    quillLib::CQuillComBox* m_lightModeList = nullptr;
    quillLib::CQuillComBox* m_gamePresetList = nullptr;
    quillLib::CQuillSlider* m_brightness = nullptr;
    quillLib::CQuillSlider* m_speed = nullptr;
    quillLib::CQuillCheckButton* m_gameMode = nullptr;
    quillLib::CQuillText* m_lightModeLabel = nullptr;
    quillLib::CQuillText* m_lightColourLabel = nullptr;
    quillLib::CQuillText* m_brightnessLabel = nullptr;
    quillLib::CQuillText* m_speedLabel = nullptr;
    quillLib::CQuillText* m_gameKeyColourLabel = nullptr;
    quillLib::CQuillText* m_backColourLabel = nullptr;
    quillLib::CQuillText* m_versionLabel = nullptr;
    quillLib::CQuillText* m_hintLabel = nullptr;
    quillLib::CQuillText* m_titleLabel = nullptr;
    quillLib::CQuillPicture* m_animation1 = nullptr;
    quillLib::CQuillPicture* m_animation2 = nullptr;
    CKeyboardPayer* m_keyboard = nullptr;
    CTrayIcon* m_tray = nullptr;
    KeyboardStatus* m_keyboardStatus = nullptr;
    /// The profiles whose upload did not end well, kept in config.ini.
    std::shared_ptr<UnsentProfiles> m_unsent;
    KeyboardStatusLine* m_statusLine = nullptr;
};

} // namespace qx
