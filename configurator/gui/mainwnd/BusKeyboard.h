#pragma once

// The running program on the session bus: the object at /org/qxkeyboard/qxkeyboarddriver, which
// serves org.qxkeyboard.qxkeyboarddriver.Keyboard1 to scripts (its introspection is
// packaging/dbus/org.qxkeyboard.qxkeyboarddriver.Keyboard1.xml) and, through ApplicationAdaptor,
// org.freedesktop.Application to launchers. Each change goes through the same profile requests as
// qxkb, is written to the store once, shown in the window at once and sent through the window's
// uploads, one at a time; the properties signal their changes.

#include "core/requests/ProfileRequests.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <deque>
#include <functional>

namespace qx {

class BusKeyboard : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.qxkeyboard.qxkeyboarddriver.Keyboard1")
    Q_PROPERTY(QString KeyboardState READ keyboardState)
    Q_PROPERTY(uint KeyCount READ keyCount)
    Q_PROPERTY(uint ActiveProfile READ activeProfile)
    Q_PROPERTY(bool Busy READ busy)
    Q_PROPERTY(QList<uint> NotSent READ notSent)
    Q_PROPERTY(QString Version READ version)

public:
    explicit BusKeyboard(CQXKeyboardDriverDlg& window, QObject* parent = nullptr);

    /// Registers the object and its interfaces on the session bus (the name is the caller's).
    bool registerOn(QDBusConnection bus);

    QString keyboardState() const;
    uint keyCount() const;
    uint activeProfile() const;
    bool busy() const;
    QList<uint> notSent() const;
    QString version() const;

    /// Shows and raises the window; `activationToken` (xdg-activation) lets a Wayland compositor
    /// bring it to the front.
    void show(const QString& activationToken);

    // The methods of the interface. Each answers `call` itself: at once, or once its upload ended.
public slots:
    void SelectProfile(uint profile, bool apply, const QDBusMessage& call);
    QStringList Apply(uint profile, const QDBusMessage& call);
    void SetLighting(uint profile, const QString& mode, int speed, int brightness, const QString& colour,
                     const QDBusMessage& call);
    void SetKeyColour(uint profile, const QString& key, const QString& rrggbb, const QDBusMessage& call);
    void AssignKey(uint profile, const QString& key, const QString& what, const QDBusMessage& call);
    QString ExportProfile(uint profile, const QDBusMessage& call);
    void ImportProfile(uint profile, const QString& name, const QString& text, bool force,
                       const QDBusMessage& call);
    void Show();
    void Quit();

private:
    /// Writes `request`'s change of `profile` to the store (refused: nothing written), shows it
    /// and queues the profile's upload; answers `call`.
    void change(uint profile, const QDBusMessage& call, const ProfileRequest& request,
                const std::function<RequestRefusal()>& beforeWrite = {});
    RequestRefusal writeChange(int profile, const ProfileRequest& request,
                               const std::function<RequestRefusal()>& beforeWrite);
    /// Queues profile 1..3's upload; `done` runs with its outcome. The latest stored profile is sent.
    void queueUpload(int profile, std::function<void(const UploadOutcome&)> done = {});
    void runQueue();
    void refuse(const QDBusMessage& call, const RequestRefusal& refusal);
    /// Emits PropertiesChanged with those properties that differ from what was last told.
    void signalChanges();

    struct Upload {
        int profile;
        std::vector<std::function<void(const UploadOutcome&)>> done;
    };
    CQXKeyboardDriverDlg& m_window;
    std::deque<Upload> m_uploads;
    bool m_queueRunning = false;
    QVariantMap m_told;
};

} // namespace qx
