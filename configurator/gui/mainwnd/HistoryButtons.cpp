/*
 * Turns an EditHistory's next undo and redo steps into button state and text. The buttons read the
 * history only in show, so it is called again after each change. Clicks and the HistoryKeys
 * shortcuts feed the same two signals, so callers handle both the same way.
 */
#include "gui/mainwnd/HistoryButtons.h"

#include "CQuillButtonBase.h"
#include "core/profile/EditHistory.h"
#include "gui/dialogs/HistoryKeys.h"
#include "gui/i18n/UiText.h"

namespace qx {

HistoryButtons::HistoryButtons(QWidget& window, quillLib::CQuillButtonBase& undo,
                               quillLib::CQuillButtonBase& redo)
    : QObject(&window), m_undo(undo), m_redo(redo) {
    connect(&m_undo, &quillLib::CQuillButtonBase::clickedId, this, &HistoryButtons::undoRequested);
    connect(&m_redo, &quillLib::CQuillButtonBase::clickedId, this, &HistoryButtons::redoRequested);
    auto* keys = new HistoryKeys(window);
    connect(keys, &HistoryKeys::undoPressed, this, &HistoryButtons::undoRequested);
    connect(keys, &HistoryKeys::redoPressed, this, &HistoryButtons::redoRequested);
}

void HistoryButtons::show(const EditHistory& history) {
    name(m_undo, "qx_undo", "qx_undo_step", history.toUndo());
    name(m_redo, "qx_redo", "qx_redo_step", history.toRedo());
}

void HistoryButtons::name(quillLib::CQuillButtonBase& button, const char* labelKey, const char* stepKey,
                          const EditStep* step) {
    button.setText(uiText(labelKey));
    // With no step, the button is disabled and its tooltip and description are set empty, which
    // clears the text of an earlier step.
    button.setEnabled(step != nullptr);
    QString says;
    if (step != nullptr) {
        QString stepName = uiText(editKindTextKey(step->kind, step->count));
        // Only names holding a %1 get the count; the count has already chosen the key above.
        if (stepName.contains(QLatin1String("%1"))) {
            stepName = stepName.arg(step->count);
        }
        says = uiText(stepKey).arg(stepName);
    }
    button.setToolTip(says);
    button.setAccessibleDescription(says);
}

} // namespace qx
