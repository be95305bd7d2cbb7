/*
 * Creates three window-wide shortcuts on the given window and forwards each one's activation to
 * the undo or redo signal; both Ctrl+Shift+Z and Ctrl+Y raise redoPressed.
 */
#include "gui/dialogs/HistoryKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace qx {

HistoryKeys::HistoryKeys(QWidget& window) : QObject(&window) {
    const std::pair<QKeySequence, void (HistoryKeys::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &HistoryKeys::undoPressed},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &HistoryKeys::redoPressed},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &HistoryKeys::redoPressed},
    };
    for (const auto& [sequence, signal] : keys) {
        auto* key = new QShortcut(sequence, &window);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, signal);
    }
}

} // namespace qx
