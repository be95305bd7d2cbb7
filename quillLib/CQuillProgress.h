#pragma once

#include "CWidgetBase.h"

#include <QProgressBar>
#include <QTimer>

namespace quillLib {

/// Rounded progress bar with the percentage written on it. A change of position is shown in
/// steps of 1 % every 10 ms, driven by a timer so the user-interface thread never waits.
class CQuillProgress : public QProgressBar, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillProgress(QWidget* parent = nullptr, int id = 0);

    /// Percentage the bar shows now (it walks towards targetPercent()).
    int shownPercent() const { return m_shown; }
    /// position × 100 / (upper − lower); −1 when the position is out of range (nothing is drawn).
    int targetPercent() const;
    bool isAnimating() const { return m_step.isActive(); }

    static constexpr int kStepMs = 10;

signals:
    /// The shown percentage moved by one step.
    void stepped(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startAnimation();
    void step();

    int m_shown = 0;
    QTimer m_step;
};

} // namespace quillLib
