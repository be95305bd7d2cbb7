#pragma once

#include <QObject>
#include <QRect>

namespace quillLib {
class CDialogBG;
class CQuillImageButton;
class CQuillText;
} // namespace quillLib

namespace qx {

class KeyboardStatus;

/// The keyboard's state on one line of a dialog, with a button to the way out when this user may
/// not open the keyboard. Its two controls are the dialog's own children, placed in the design
/// coordinates, so they scale with the dialog like every other control.
class KeyboardStatusLine : public QObject {
    Q_OBJECT
public:
    static constexpr int kTextId = 1045;
    static constexpr int kHelpButtonId = 19;

    KeyboardStatusLine(quillLib::CDialogBG* dialog, KeyboardStatus& status, QRect textRect, QRect buttonRect);

    /// Shows the status's text again (after a language switch).
    void relabel();
    /// Opens the udev rule's commands.
    void showAccessHelp();

    quillLib::CQuillText* textControl() const { return m_text; }
    quillLib::CQuillImageButton* helpButton() const { return m_help; }

private:
    quillLib::CDialogBG* m_dialog;
    KeyboardStatus& m_status;
    quillLib::CQuillText* m_text;
    quillLib::CQuillImageButton* m_help;
};

} // namespace qx
