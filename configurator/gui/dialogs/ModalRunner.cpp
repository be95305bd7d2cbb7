/*
 * Runs modal dialogs either for real or, in answer mode, from a queue of prepared answers held in
 * one process-wide state. In answer mode, run() does not show the dialog unless the answer does
 * so. Each call takes the oldest queued answer; a dialog with none left is rejected, its class
 * name is recorded and the hook is told. setAnswerMode() empties both the queue and the record, so
 * answers pushed before it are dropped.
 */
#include "gui/dialogs/ModalRunner.h"

#include <QDialog>
#include <deque>

namespace qx {

namespace {

struct RunnerState {
    bool answerMode = false;
    ModalRunner::FailureHook onUnanswered;
    std::deque<ModalRunner::Answer> answers;
    QStringList unanswered;
};

RunnerState& state() {
    // A function-local static, so the state is built on first use and shared by every call.
    static RunnerState instance;
    return instance;
}

} // namespace

int ModalRunner::run(QDialog& dialog) {
    RunnerState& s = state();
    if (!s.answerMode) {
        const int result = dialog.exec();
        // The keyboard goes back to the window that opened the dialog. A window manager does that
        // itself; on an X server without one the keys would go nowhere until a click.
        QWidget* owner = dialog.parentWidget();
        if (owner != nullptr && owner->window()->isVisible()) {
            owner->window()->activateWindow();
        }
        return result;
    }
    if (s.answers.empty()) {
        const QString name = QString::fromLatin1(dialog.metaObject()->className());
        s.unanswered.append(name);
        if (s.onUnanswered) {
            s.onUnanswered(QStringLiteral("modal %1 opened without a queued answer").arg(name));
        }
        return QDialog::Rejected;
    }
    Answer answer = std::move(s.answers.front());
    s.answers.pop_front();
    return answer(dialog);
}

void ModalRunner::setAnswerMode(bool on, FailureHook onUnanswered) {
    RunnerState& s = state();
    s.answerMode = on;
    s.onUnanswered = std::move(onUnanswered);
    s.answers.clear();
    s.unanswered.clear();
}

bool ModalRunner::answerMode() {
    return state().answerMode;
}

void ModalRunner::pushAnswer(Answer answer) {
    state().answers.push_back(std::move(answer));
}

ModalRunner::Answer ModalRunner::execForReal() {
    return [](QDialog& dialog) { return dialog.exec(); };
}

ModalRunner::Answer ModalRunner::answerWith(int result, std::function<void(QDialog&)> prepare) {
    return [result, prepare = std::move(prepare)](QDialog& dialog) {
        if (prepare) {
            prepare(dialog);
        }
        // The dialog is never executed; setResult makes result() match the returned value for code
        // that reads it afterwards.
        dialog.setResult(result);
        return result;
    };
}

ModalRunner::Answer ModalRunner::interact(std::function<void(QDialog&)> interact) {
    return [interact = std::move(interact)](QDialog& dialog) {
        // Set to Rejected in advance, so a dialog that the callback leaves open, or hides without
        // answering, reports Rejected.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        interact(dialog);
        if (dialog.isVisible()) {
            dialog.reject();
        }
        return dialog.result();
    };
}

int ModalRunner::pendingAnswers() {
    return static_cast<int>(state().answers.size());
}

QStringList ModalRunner::unanswered() {
    return state().unanswered;
}

} // namespace qx
