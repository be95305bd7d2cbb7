#pragma once

#include <QObject>

class QWidget;

namespace quillLib {
class CQuillButtonBase;
}

namespace qx {

class EditHistory;
struct EditStep;

/// The main window's Undo and Redo: two buttons and their shortcuts (Ctrl+Z; Ctrl+Shift+Z and
/// Ctrl+Y), each naming the step it would take back or make again in its tooltip and for a screen
/// reader ("Undo: paint 12 keys"). The shortcuts belong to the main window alone: a dialog open
/// over it (the key capture among them) keeps its keys.
class HistoryButtons : public QObject {
    Q_OBJECT
public:
    HistoryButtons(QWidget& window, quillLib::CQuillButtonBase& undo, quillLib::CQuillButtonBase& redo);

    /// Enables the buttons and names their steps after `history`, in the current language.
    void show(const EditHistory& history);

signals:
    void undoRequested();
    void redoRequested();

private:
    static void name(quillLib::CQuillButtonBase& button, const char* labelKey, const char* stepKey,
                     const EditStep* step);

    quillLib::CQuillButtonBase& m_undo;
    quillLib::CQuillButtonBase& m_redo;
};

} // namespace qx
