/*
 * Puts a status text and a help button on a dialog as its children and relabels both from
 * KeyboardStatus on each changed() signal. The button is shown only when the keyboard cannot be
 * opened for lack of permission, and it opens the udev rule's commands in a modal
 * CDialogKeyboardAccess.
 */
#include "gui/device/KeyboardStatusLine.h"

#include "CDialogBG.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "SkinSetups.h"
#include "gui/device/CDialogKeyboardAccess.h"
#include "gui/device/KeyboardStatus.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

namespace qx {

namespace {
constexpr quillLib::ColorRef kReadyColour = quillLib::rgb(255, 255, 255);
constexpr quillLib::ColorRef kProblemColour = quillLib::rgb(255, 196, 64);
} // namespace

KeyboardStatusLine::KeyboardStatusLine(quillLib::CDialogBG* dialog, KeyboardStatus& status, QRect textRect,
                                       QRect buttonRect)
    : QObject(dialog), m_dialog(dialog), m_status(status), m_text(new quillLib::CQuillText(dialog, kTextId)),
      m_help(new quillLib::CQuillImageButton(dialog, kHelpButtonId)) {
    m_text->setBackgroundSource(dialog);
    m_text->setGeometry(textRect);
    quillLib::applyButtonSkin(*m_help, dialog);
    m_help->setGeometry(buttonRect);
    // Added after the dialog gave its controls their font.
    m_text->setFont(quillLib::dialogFont());
    m_help->setFont(quillLib::dialogFont());
    connect(m_help, &quillLib::CQuillImageButton::clicked, this, &KeyboardStatusLine::showAccessHelp);
    connect(&m_status, &KeyboardStatus::changed, this, &KeyboardStatusLine::relabel);
    relabel();
}

void KeyboardStatusLine::relabel() {
    // White only when ready with nothing unsent; a ready keyboard that still owes a profile shows
    // in the problem colour.
    const bool ready = m_status.state() == KeyboardState::Ready && !m_status.unsentChanges();
    m_text->setTextColour(ready ? kReadyColour : kProblemColour);
    m_text->setText(m_status.text());
    // The tooltip carries the device node the diagnosis found, if any.
    m_text->setToolTip(m_status.diagnosis().node.empty() ? QString()
                                                         : QString::fromStdString(m_status.diagnosis().node));
    // Set on every relabel, so a language switch reaches the button too.
    m_help->setText(uiText("qx_kbd_fix"));
    // Visible only in the NoPermission state.
    m_help->setVisible(m_status.offersAccessHelp());
    m_text->update();
}

void KeyboardStatusLine::showAccessHelp() {
    // Parented to the status line's dialog, so it opens over it.
    CDialogKeyboardAccess help(m_dialog);
    ModalRunner::run(help);
}

} // namespace qx
