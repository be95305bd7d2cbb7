#include "gui/dialogs/CDialogInputBox.h"

#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "core/keyboard/KeyNamer.h"
#include "core/macro/MacroLibrary.h"
#include "gui/dialogs/CaptureFocus.h"
#include "gui/dialogs/TypedNameLimit.h"
#include "gui/keyboard/KeyEventWord.h"

#include <QKeyEvent>

namespace qx {

namespace {
constexpr QRect kPromptRect(55, 45, 420, 25);
constexpr QRect kEditRect(55, 90, 420, 30);
constexpr QRect kLengthRect(375, 121, 100, 18); // between the edit and the panel's lower line (y 140)
constexpr int kLeftAligned = 0;
constexpr int kRightAligned = 2;
constexpr quillLib::ColorRef kWhite = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kWarning = quillLib::rgb(255, 110, 80);
} // namespace

CDialogInputBox::CDialogInputBox(QWidget* parent)
    : CDialogSmallBox(parent, kPromptRect), m_edit(new quillLib::CQuillEditEx(this, IdEdit)),
      m_length(new quillLib::CQuillText(this, IdLength)), m_limit(new TypedNameLimit(this)) {
    connect(m_edit, &QLineEdit::textChanged, this, &CDialogInputBox::showLength);
}

void CDialogInputBox::initBox() {
    m_edit->setGeometry(kEditRect);
    m_edit->setBackgroundColour(quillLib::rgb(0, 0, 0));
    m_edit->setTextColour(kWhite);
    // In key mode the edit only shows the captured key's name, which may be longer than what may
    // be typed; read-only also keeps an input method from turning the key presses into text
    // before the dialog sees them.
    if (m_captureKey) {
        m_edit->setReadOnly(true);
    } else {
        // The limit holds from here on: a longer present name is shown whole.
        m_edit->setText(m_initialText);
        m_edit->setValidator(m_limit);
        m_edit->selectAll();
    }
    m_length->setGeometry(kLengthRect);
    m_length->setBackgroundSource(this);
    m_length->setTextAlignment(kRightAligned);
    m_length->setVisible(!m_captureKey);
    showLength();
    m_edit->setFocus();
    setTabOrder(&closeButton(), m_edit);
    textLine().setTextAlignment(kLeftAligned);
    textLine().setText(m_promptText);
    m_edit->setAccessibleName(m_promptText); // a screen reader names the field by its prompt
}

void CDialogInputBox::showLength() {
    const std::size_t length = entryNameLength(m_edit->text().toStdString());
    m_limit->setShownLength(length);
    m_length->setTextColour(length >= kMaxEntryNameLength ? kWarning : kWhite);
    m_length->setText(QStringLiteral("%1/%2").arg(length).arg(kMaxEntryNameLength));
}

void CDialogInputBox::onOk() {
    if (!m_captureKey) {
        m_resultText = m_edit->text();
    }
    accept();
}

bool CDialogInputBox::captureKey(QKeyEvent* event) {
    if (!m_captureKey || !m_capturing) {
        return false;
    }
    // Every key press is the answer, Enter and Escape included; a key the program does not know
    // (or a synthetic press without a hardware code) leaves the previous answer.
    const std::uint32_t word = keyWordFromEvent(*event);
    if (word != 0) {
        m_resultText = QString::number(static_cast<std::int32_t>(word));
        m_edit->setText(QString::fromStdString(keyNameFromKeyWord(word)));
        m_keyTaken = true;
    }
    return true;
}

bool CDialogInputBox::eventFilter(QObject* watched, QEvent* event) {
    if (m_captureKey && watched == m_edit) {
        const CaptureFocusChange change = captureFocusChange(*event);
        if (change != CaptureFocusChange::None) {
            m_capturing = change == CaptureFocusChange::Gained;
            m_keyTaken = false;
        }
    }
    if (m_captureKey && m_capturing && m_keyTaken && event->type() == QEvent::KeyRelease &&
        watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched)) &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        // The key was let go: the answer is in, and Enter now confirms it.
        m_capturing = false;
        okButton().setFocus(Qt::TabFocusReason);
        return true;
    }
    return CDialogSmallBox::eventFilter(watched, event);
}

} // namespace qx
