/*
 * A frameless message dialog telling the user that the keyboard cannot be reached. It shows the
 * commands that install the udev rule. The constructor creates the child widgets and wires up the
 * buttons. initDialog, run on the first show, skins and places each child at its design rectangle
 * and fills in the texts. It then grows the dialog by the given shares. The Copy button and the
 * read-only text box both show the same text from commandsText.
 */
#include "gui/device/CDialogKeyboardAccess.h"

#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "FocusMark.h"
#include "SkinSetups.h"
#include "core/device/KeyboardDiagnosis.h"
#include "gui/i18n/UiText.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <utility>

namespace qx {

namespace {
// The picture's three bands at 730 × 340: the title band down to y 68, the panel down to y 238
// (lines at a fifth and seven tenths of the height), the buttons' band below. Each text stays
// inside its band, clear of the lines between them.
constexpr QRect kCloseRect(690, 12, 16, 15);
// Each text rectangle is 650 wide from x 40, so it ends at x 690, where the close button's
// rectangle starts.
constexpr QRect kTitleRect(40, 22, 650, 25);
constexpr QRect kIntroRect(40, 75, 650, 25);
constexpr QRect kCommandsRect(40, 103, 650, 72);
constexpr QRect kReadmeRect(40, 180, 650, 25);
constexpr QRect kAfterRect(40, 207, 650, 25);
// Copy and OK sit at y 274 to 304, inside the band below the panel line at y 238.
constexpr QRect kCopyRect(520, 274, 80, 30);
constexpr QRect kOkRect(620, 274, 70, 30);
// Shares of the screen area passed with the design size to growToScreenShare. On 1920×1080 they
// come to 960 by 378.
constexpr double kWidthShare = 0.5;
constexpr double kHeightShare = 0.35;
} // namespace

// Every child is created with the dialog as its parent, so Qt deletes them together with the
// dialog.
CDialogKeyboardAccess::CDialogKeyboardAccess(QWidget* parent)
    : CSkinDialog(parent), m_close(new quillLib::CQuillImageButton(this, IdClose)),
      m_copy(new quillLib::CQuillImageButton(this, IdCopy)),
      m_ok(new quillLib::CQuillImageButton(this, IdOk)), m_title(new quillLib::CQuillText(this, IdTitle)),
      m_intro(new quillLib::CQuillText(this, IdIntro)), m_readme(new quillLib::CQuillText(this, IdReadme)),
      m_after(new quillLib::CQuillText(this, IdAfter)), m_commands(new QPlainTextEdit(this)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Close rejects and OK accepts, so the caller can tell the two apart by the exec result.
    connect(m_close, &quillLib::CQuillImageButton::clicked, this, &QDialog::reject);
    connect(m_ok, &quillLib::CQuillImageButton::clicked, this, &QDialog::accept);
    // The lambda captures nothing and rebuilds the text, so the clipboard gets exactly what the
    // box shows.
    connect(m_copy, &quillLib::CQuillImageButton::clicked, this,
            [] { QGuiApplication::clipboard()->setText(commandsText()); });
}

QString CDialogKeyboardAccess::commandsText() {
    QStringList lines;
    // The commands are joined by newlines with no trailing newline.
    for (const char* command : kUdevRuleCommands) {
        lines << QString::fromLatin1(command);
    }
    return lines.join(QLatin1Char('\n'));
}

void CDialogKeyboardAccess::initDialog() {
    // The frame is set first: it resizes to the design size before the children are placed in
    // design coordinates.
    setUpMessageFrame(kDesignSize, *m_close, kCloseRect);
    for (quillLib::CQuillImageButton* button : {m_copy, m_ok}) {
        quillLib::applyButtonSkin(*button, this);
    }
    m_copy->setGeometry(kCopyRect);
    // The tab order runs close, commands, Copy, OK. Focus starts on OK, so Enter accepts.
    quillLib::chainTabOrder({m_close, m_commands, m_copy, m_ok});
    m_ok->setFocus();
    m_ok->setGeometry(kOkRect);
    const std::pair<quillLib::CQuillText*, QRect> lines[] = {
        {m_title, kTitleRect}, {m_intro, kIntroRect}, {m_readme, kReadmeRect}, {m_after, kAfterRect}};
    // White text drawn over the dialog's own background, each line in its band.
    for (const auto& [line, rect] : lines) {
        line->setTextColour(quillLib::rgb(255, 255, 255));
        line->setBackgroundSource(this);
        line->setGeometry(rect);
    }

    // The box is read-only but selectable by mouse and keyboard, so the commands can be copied by
    // hand too.
    m_commands->setReadOnly(true);
    m_commands->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // There is no wrapping and there are no scroll bars, so each command stays on one line within
    // the fixed 72-pixel-high box.
    m_commands->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_commands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_commands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_commands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // With the focus its border becomes the skin's focus mark.
    m_commands->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #101418; color: #e8e8e8; "
                       "border: 1px solid #3a4650; selection-background-color: #18676e; } "
                       "QPlainTextEdit:focus { border: %1px solid %2; }")
            .arg(quillLib::kFocusMarkWidth)
            .arg(quillLib::toQColor(quillLib::kFocusMarkColour).name()));
    m_commands->setPlainText(commandsText());
    m_commands->setGeometry(kCommandsRect);

    m_title->setText(uiText("qx_kbd_noaccess"));
    // The rule file's name is put into the intro text's %1 placeholder; the README section is put
    // into the next line in the same way.
    m_intro->setText(uiText("qx_kbd_fixintro").arg(QString::fromLatin1(kUdevRuleFile)));
    m_readme->setText(uiText("qx_kbd_fixreadme").arg(QString::fromLatin1(kUdevReadmeSection)));
    m_after->setText(uiText("qx_kbd_fixafter"));
    m_copy->setText(uiText("qx_kbd_copy"));
    m_ok->setText(uiText("qx_ok"));

    // The dialog grows last, after every child has its design rectangle and text.
    growToScreenShare(kDesignSize, kWidthShare, kHeightShare);
}

} // namespace qx
