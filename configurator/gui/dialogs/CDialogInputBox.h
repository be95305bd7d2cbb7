#pragma once

#include "gui/dialogs/CDialogSmallBox.h"

#include <QString>
#include <cstdint>

namespace quillLib {
class CQuillEditEx;
class CQuillText;
} // namespace quillLib

namespace qx {

class TypedNameLimit;

/// Asks for one short line of text or, in key mode, for one key press. The text takes at most the
/// core's kMaxEntryNameLength characters, the blanks around it not counted (it is taken without
/// them). Enter confirms the text as OK does. In key mode every key press in the dialog is taken as the
/// answer: the edit shows the key's name and the result is the key word as a signed decimal number
/// ("-2145517568" for A), empty until a key was pressed. The capture runs while the edit has the focus and
/// ends when the key is let go: the focus then moves to OK; focusing the edit again captures anew. Ends
/// Accepted for OK, Rejected for Cancel, the close button or (outside a capture) Escape.
class CDialogInputBox : public CDialogSmallBox {
    Q_OBJECT
public:
    enum { IdEdit = 1018, IdLength = 1019 };

    explicit CDialogInputBox(QWidget* parent = nullptr);

    void setPromptText(const QString& text) { m_promptText = text; }
    const QString& promptText() const { return m_promptText; }
    /// Text mode: what the edit opens with, selected whole, so that typing replaces it and Enter
    /// keeps it (a rename starts from the present name). Set before the dialog is shown.
    void setInitialText(const QString& text) { m_initialText = text; }
    /// Key mode (true) or text mode (false, the default); set before the dialog is shown.
    void setCaptureKey(bool captureKey) { m_captureKey = captureKey; }
    bool captureKeyMode() const { return m_captureKey; }
    /// The text entered, or in key mode the captured key word; read after OK.
    const QString& resultText() const { return m_resultText; }

protected:
    void initBox() override;
    void onOk() override;
    bool captureKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// "7/11" under the edit in text mode; at the limit it turns to the warning colour, so a key
    /// that is not taken any more shows why.
    void showLength();

    quillLib::CQuillEditEx* m_edit;
    quillLib::CQuillText* m_length;
    TypedNameLimit* m_limit;
    QString m_promptText;
    QString m_initialText;
    QString m_resultText;
    bool m_captureKey = false;
    bool m_capturing = true; ///< key mode: the edit takes the keys
    bool m_keyTaken = false; ///< key mode: this capture took a key
};

} // namespace qx
