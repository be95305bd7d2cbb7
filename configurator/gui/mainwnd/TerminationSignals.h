#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace qx {

/// Ends the program cleanly on SIGTERM (a logout), SIGINT and SIGHUP: every event loop is left, as
/// if the window had been closed, so that an upload under way is finished (or its profile stays
/// marked not sent), the settings are flushed and the device library is closed before the process
/// exits. The signal handler only writes a byte to a pipe; the rest runs on the window's thread.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void received();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qx
