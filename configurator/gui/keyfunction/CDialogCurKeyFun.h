#pragma once

#include "core/profile/KeyFunctionResult.h"
#include "gui/dialogs/CSkinDialog.h"
#include "gui/keyfunction/KeyCombinationCapture.h"

#include <QString>
#include <QTimer>
#include <array>
#include <filesystem>

namespace quillLib {
class CQuillComBox;
class CQuillEditEx;
class CQuillImageButton;
class CQuillText;
class CQuillTreeCtrl;
} // namespace quillLib

namespace qx {

struct ProfileConfig;

/// Chooses what one key does in the current profile: another key or a key combination typed on the
/// keyboard, a macro of the library, a multimedia function, or its own function again (reset).
/// Ends Accepted when a choice was made; result() then holds it for ProfileStore::assignKey.
/// Nothing is written or sent from here.
///
/// A combination is captured while the capture field has the focus: every key goes to it (Tab,
/// Enter and Escape too) until each key pressed has been released, and then the focus moves on to
/// OK. Focusing the field again (a click, Shift+Tab, choosing Key combination) starts a new capture.
/// The field names exactly the keys OK stores; a note under it names the modifiers held that the
/// keyboard cannot send with them.
class CDialogCurKeyFun : public CSkinDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdOk = 11,
        IdCancel = 12,
        IdBack = 13,
        IdReset = 14,
        IdKeyEdit = 1018,
        IdTitle = 1030,
        IdCombination = 1031,
        IdMacro = 1032,
        IdMultimedia = 1033,
        IdHint = 1034,
        IdMacroLabel = 1035,
        IdInUseNote = 1036,
        IdMultimediaList = 1037,
        IdMacroTree = 1038,
        IdMultimediaLabel = 1039,
        IdLeftOutNote = 1040,
    };
    static constexpr QSize kDesignSize{724, 446};
    static constexpr double kWidthShare = 0.6;
    static constexpr double kHeightShare = 0.7;

    explicit CDialogCurKeyFun(QWidget* parent = nullptr);
    ~CDialogCurKeyFun() override;

    /// Inputs, set before the dialog is shown.
    void setKeyName(const QString& name) { m_keyName = name; }
    void setKeyCode(int key) { m_keyCode = key; }
    int keyCode() const { return m_keyCode; }
    /// The current profile, read only: its macro slots decide which macros are offered, and the
    /// key's assignment is what the dialog shows when it opens. It must outlive the dialog's run.
    void setProfile(const ProfileConfig* profile) { m_profile = profile; }
    /// Root folder of the macro library.
    void setMacroRoot(const std::filesystem::path& root) { m_macroRoot = root; }

    /// The choice; read after an Accepted result.
    const KeyFunctionResult& result() const { return m_result; }
    KeyFunctionMode mode() const { return m_result.mode; }

protected:
    void initDialog() override;
    bool captureKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    void setTexts();
    void fillTree();
    void showMode(KeyFunctionMode mode);
    /// The control of a kind that the user works with: the capture field, the macro tree, the list.
    QWidget* modeControl(KeyFunctionMode mode) const;
    void beginCapture();
    void endCapture();
    /// The note under the capture field: the modifiers the capture left out, hidden when none.
    void showLeftOut();
    /// Opens on the key's present function: its kind, with the combination, macro or row shown.
    void showCurrentFunction();
    void onFrameTimer();
    void onOk();
    /// The chosen macro's path into the result; false, after telling the user, when none is chosen.
    bool takeMacro();
    void onReset();
    bool showMessage(const char* textKey, unsigned buttonSet);

    quillLib::CQuillText* m_title;
    quillLib::CQuillImageButton* m_ok;
    quillLib::CQuillImageButton* m_cancel;
    quillLib::CQuillImageButton* m_back;
    quillLib::CQuillImageButton* m_reset;
    std::array<quillLib::CQuillImageButton*, 3> m_kindButtons{};
    quillLib::CQuillText* m_hint;
    quillLib::CQuillEditEx* m_keyEdit;
    quillLib::CQuillText* m_leftOutNote;
    quillLib::CQuillText* m_macroLabel;
    quillLib::CQuillText* m_inUseNote;
    quillLib::CQuillTreeCtrl* m_macroTree;
    quillLib::CQuillText* m_multimediaLabel;
    quillLib::CQuillComBox* m_multimediaList;
    QTimer m_frameTimer;

    QString m_keyName;
    int m_keyCode = 0;
    const ProfileConfig* m_profile = nullptr;
    std::filesystem::path m_macroRoot;
    KeyFunctionResult m_result;
    KeyCombinationCapture m_capture{m_result};
    bool m_capturing = false;      ///< the capture field takes the keys
    bool m_captureStarted = false; ///< a key of this capture was pressed
};

} // namespace qx
