/*
 * Each prompt builds a dialog with the editor window as its parent. It places the dialog in the
 * window's screen area, which falls back to the design size, and runs it through ModalRunner. The
 * dialog's result code decides the answer.
 */
#include "gui/macro/MacroEditorPrompts.h"

#include "CQuillMenu.h"
#include "gui/dialogs/CDialogInputBox.h"
#include "gui/dialogs/CDialogMessagebox.h"
#include "gui/dialogs/CSkinDialog.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

namespace qx {

void MacroEditorPrompts::showMessage(const QString& text) {
    CDialogMessagebox box(&m_window);
    box.setMessage(text, CDialogMessagebox::kNotice);
    box.setScreenArea(m_window.screenArea(m_designSize));
    ModalRunner::run(box);
}

void MacroEditorPrompts::showMessageKey(const char* key) {
    showMessage(uiText(key));
}

bool MacroEditorPrompts::askBeforeOverwriting(const char* key) {
    CDialogMessagebox box(&m_window);
    box.setMessage(uiText(key), CDialogMessagebox::kOverwriteQuestion);
    box.setScreenArea(m_window.screenArea(m_designSize));
    // Only Accepted counts as yes, so closing the box any other way keeps the user's data.
    return ModalRunner::run(box) == QDialog::Accepted;
}

std::optional<QString> MacroEditorPrompts::ask(const char* promptKey, bool keyMode,
                                               const QString& initialText) {
    CDialogInputBox box(&m_window);
    box.setPromptText(uiText(promptKey));
    box.setCaptureKey(keyMode);
    box.setInitialText(initialText);
    box.setScreenArea(m_window.screenArea(m_designSize));
    // Cancel gives nothing, while OK with an empty field still gives an empty string, so callers
    // can tell the two apart.
    if (ModalRunner::run(box) != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.resultText();
}

std::optional<std::string> MacroEditorPrompts::askName(const char* promptKey, const std::string& present) {
    const std::optional<QString> name = ask(promptKey, false, QString::fromStdString(present));
    // The name is converted with QString::toStdString, which gives UTF-8.
    return name ? std::optional<std::string>(name->toStdString()) : std::nullopt;
}

int MacroEditorPrompts::chooseFromMenu(quillLib::CQuillMenu& menu, const QPoint& globalPos) {
    // An installed chooser replaces trackPopup completely, so tests never open a real menu.
    return m_menuChooser ? m_menuChooser(menu, globalPos) : menu.trackPopup(globalPos);
}

} // namespace qx
