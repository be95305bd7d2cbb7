#pragma once

#include "gui/dialogs/CSkinDialog.h"

#include <QSize>

class QPlainTextEdit;

namespace quillLib {
class CQuillImageButton;
class CQuillText;
} // namespace quillLib

namespace qx {

/// The way out when the keyboard is there but this user may not open it: the udev rule's three
/// commands, selectable and with a button that copies them, and where the README explains them.
class CDialogKeyboardAccess : public CSkinDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdCopy = 11,
        IdOk = 12,
        IdClose = 1002,
        IdTitle = 1003,
        IdIntro = 1004,
        IdReadme = 1005,
        IdAfter = 1006
    };
    static constexpr QSize kDesignSize{730, 340};

    explicit CDialogKeyboardAccess(QWidget* parent = nullptr);

    /// The commands as shown and copied, one a line.
    static QString commandsText();
    QPlainTextEdit* commandsBox() const { return m_commands; }
    quillLib::CQuillImageButton* copyButton() const { return m_copy; }
    quillLib::CQuillText* readmeLine() const { return m_readme; }

protected:
    void initDialog() override;

private:
    quillLib::CQuillImageButton* m_close;
    quillLib::CQuillImageButton* m_copy;
    quillLib::CQuillImageButton* m_ok;
    quillLib::CQuillText* m_title;
    quillLib::CQuillText* m_intro;
    quillLib::CQuillText* m_readme;
    quillLib::CQuillText* m_after;
    QPlainTextEdit* m_commands;
};

} // namespace qx
