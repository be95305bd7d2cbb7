#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace qx {

/// Every modal dialog of the program is run through here. Normally that is QDialog::exec(), after
/// which the window that opened the dialog gets the keyboard back; a test queues answers instead,
/// so that no test ever waits for a person. In answer mode a dialog that finds no queued answer is
/// not shown: it is reported through the failure hook and ends with Rejected, so a test that
/// forgot to answer fails instead of hanging.
class ModalRunner {
public:
    /// Gets the dialog that was to run and returns its result code.
    using Answer = std::function<int(QDialog&)>;
    using FailureHook = std::function<void(const QString& message)>;

    /// Runs `dialog` modally (or answers it, in answer mode) and returns its result.
    static int run(QDialog& dialog);

    /// Switches answer mode on or off; switching clears the queue and the unanswered list.
    static void setAnswerMode(bool on, FailureHook onUnanswered = {});
    static bool answerMode();
    /// Queues the answer for the next dialog run.
    static void pushAnswer(Answer answer);
    /// An answer that really runs the dialog's event loop (for dialogs that close themselves).
    static Answer execForReal();
    /// An answer that ends the dialog with `result` after `prepare` had the dialog (not shown).
    static Answer answerWith(int result, std::function<void(QDialog&)> prepare = {});
    /// An answer that shows the dialog (so it initialises as for a user), lets `interact` click
    /// and type in it, and returns the result the dialog ended with; a dialog that is still open
    /// afterwards is rejected.
    static Answer interact(std::function<void(QDialog&)> interact);
    static int pendingAnswers();
    /// Class names of the dialogs that found no answer since answer mode was switched on.
    static QStringList unanswered();
};

} // namespace qx
