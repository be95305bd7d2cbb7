#pragma once

#include <QObject>

class QWidget;

namespace qx {

/// The undo and redo keys of a window: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y. They belong to that
/// window alone, so a dialog open over it (a key capture among them) keeps its keys; a text field
/// with the focus keeps them for its own undo, and so does a macro recording, which takes every key.
class HistoryKeys : public QObject {
    Q_OBJECT
public:
    explicit HistoryKeys(QWidget& window);

signals:
    void undoPressed();
    void redoPressed();
};

} // namespace qx
