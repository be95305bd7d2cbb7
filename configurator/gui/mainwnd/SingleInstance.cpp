/*
 * Keeps one program per user in two phases. handedOver runs before the window exists: it asks a
 * running program on the session bus to show itself, and otherwise takes an exclusive flock on a
 * runtime-folder file, which m_lock holds for the object's life. claim runs once the bus keyboard
 * exists and registers the bus name. A start that loses either race tells the caller to end.
 */
#include "gui/mainwnd/SingleInstance.h"

#include "core/requests/BusNames.h"
#include "gui/mainwnd/BusKeyboard.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStandardPaths>
#include <QVariantMap>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>

namespace qx {

namespace {

// Bounds the blocking Activate call, so a hung running program delays this start by at most three
// seconds.
constexpr int kCallTimeoutMs = 3000;

/// Asks the program that holds the name to show its window; true when it answered.
bool askRunningToShow(QDBusConnection bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(bus::kApplicationId), QString::fromLatin1(bus::kObjectPath),
        QString::fromLatin1(bus::kApplicationInterface), QStringLiteral("Activate"));
    QVariantMap platformData;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty()) {
        platformData.insert(QStringLiteral("activation-token"), token);
    }
    call << platformData;
    // Never starts a program by activation: only the one running is asked.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "QXKeyboardDriver: the running program did not answer: %s\n",
                     qPrintable(reply.errorMessage()));
        return false;
    }
    return true;
}

} // namespace

QString SingleInstance::lockFile() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
           QString::fromLatin1(bus::kApplicationId) + QStringLiteral(".lock");
}

bool SingleInstance::handedOver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A registered name that does not answer falls through to the lock instead of ending this
    // start.
    if (bus.isConnected() && bus.interface()->isServiceRegistered(QString::fromLatin1(bus::kApplicationId)) &&
        askRunningToShow(bus)) {
        return true;
    }
    if (!takeRuntimeLock()) {
        std::fprintf(stderr, "QXKeyboardDriver: already running for this user (%s is locked)\n",
                     qPrintable(lockFile()));
        return true;
    }
    return false;
}

bool SingleInstance::claim(BusKeyboard& keyboard) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return true;
    }
    // A failure to register the keyboard object is only reported; the name is still claimed.
    if (!keyboard.registerOn(bus)) {
        std::fprintf(stderr, "QXKeyboardDriver: cannot put the keyboard on the session bus: %s\n",
                     qPrintable(bus.lastError().message()));
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QString::fromLatin1(bus::kApplicationId), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService, a taken name gets an immediate reply other than ServiceRegistered
    // instead of a place in a queue.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        return true;
    }
    // Taken by a program that holds no lock here (another runtime folder): that one shows.
    return !askRunningToShow(bus);
}

bool SingleInstance::takeRuntimeLock() {
    const QByteArray path = lockFile().toLocal8Bit();
    // O_CLOEXEC keeps the lock descriptor out of programs this one executes.
    m_lock.reset(open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!m_lock.valid()) {
        // No runtime folder to keep a lock in: nothing tells of another program.
        return true;
    }
    // LOCK_NB makes a lock held by another process fail at once instead of blocking.
    return flock(m_lock.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace qx
