/*
 * Keeps one view of the keyboard current: refresh() re-runs the diagnosis, counts each arrival at
 * Ready, emits changed(), then may ask for an owed send and start a key-count read. watch(), the
 * monitor's hidrawChanged and uploadEnded() all lead to refresh(). The window's upload calls gate
 * the follow-up work: while m_uploading is set, neither sendPending() nor a key-count read starts,
 * and uploadClosed() releases both. Key-count reads run as device jobs and report back, queued to
 * this object's thread, tagged with the arrival they were started for.
 */
#include "gui/device/KeyboardStatus.h"

#include "core/device/CDeviceJob.h"
#include "core/device/DeviceCommands.h"
#include "core/device/UnsentProfiles.h"
#include "gui/device/KeyboardMonitor.h"
#include "gui/i18n/UiText.h"

#include <QStringList>

namespace qx {

// An empty `diagnose` falls back to diagnoseKeyboard(), and an empty `unsent` to a fresh in-memory
// record, so neither member is ever empty or null.
KeyboardStatus::KeyboardStatus(Diagnose diagnose, QObject* parent, std::shared_ptr<UnsentProfiles> unsent)
    : QObject(parent), m_diagnose(diagnose ? std::move(diagnose) : [] { return diagnoseKeyboard(); }),
      m_unsent(unsent ? std::move(unsent) : std::make_shared<UnsentProfiles>()) {}

bool KeyboardStatus::unsentChanges() const {
    return m_unsent->any();
}

KeyboardStatus::~KeyboardStatus() {
    if (m_keyCountJob) {
        m_keyCountJob->detach(); // the read may end after the window has gone
    }
}

void KeyboardStatus::watch() {
    if (m_monitor == nullptr) {
        m_monitor = new KeyboardMonitor(this);
        connect(m_monitor, &KeyboardMonitor::hidrawChanged, this, &KeyboardStatus::refresh);
    }
    refresh();
}

bool KeyboardStatus::live() const {
    return m_monitor != nullptr && m_monitor->isActive();
}

void KeyboardStatus::refresh() {
    const KeyboardState before = m_diagnosis.state;
    const bool firstLook = !m_looked;
    m_diagnosis = m_diagnose();
    m_looked = true;
    // firstLook makes the very first diagnosis count as an arrival whatever `before` holds. A
    // Ready to Ready refresh, such as a "change" event, is no arrival, so it neither reads the
    // count again nor asks for a send.
    const bool arrived =
        m_diagnosis.state == KeyboardState::Ready && (before != KeyboardState::Ready || firstLook);
    if (arrived) {
        ++m_connection;
        m_keyCount.reset();
        if (m_unsent->any()) {
            m_sendDue = true;
        }
    }
    // Leaving Ready drops any pending send and the shown count; m_connection moves on only at the
    // next arrival.
    if (m_diagnosis.state != KeyboardState::Ready) {
        m_sendDue = false;
        m_keyCount.reset();
    }
    emit changed();
    askForSendIfDue();
    readKeyCountIfDue();
}

void KeyboardStatus::readKeyCountWith(ReadKeyCount reader) {
    m_readKeyCount = std::move(reader);
    readKeyCountIfDue();
}

void KeyboardStatus::readKeyCountIfDue() {
    if (!m_readKeyCount || m_diagnosis.state != KeyboardState::Ready || m_uploading ||
        m_countAskedFor == m_connection) {
        return;
    }
    // Marked before the job starts, so this arrival is read at most once; a failed read (count 0
    // arrives empty) is not retried until the next arrival.
    m_countAskedFor = m_connection;
    // Shared so the job's thread can write the answer and the queued call can read it after the
    // end report.
    auto count = std::make_shared<std::optional<int>>();
    const std::uint64_t connection = m_connection;
    // Any answer the earlier job still delivers carries an older connection number and is dropped
    // by keyCountRead().
    if (m_keyCountJob) {
        m_keyCountJob->detach();
    }
    m_keyCountJob = CDeviceJob::start(
        [reader = m_readKeyCount, count](std::atomic<int32_t>&) {
            *count = reader();
            return count->has_value() ? kDeviceDone : kDeviceCommandFailed;
        },
        [this, connection, count](DeviceResult) {
            // On the job's thread: the answer is shown from the window's own thread.
            QMetaObject::invokeMethod(
                this, [this, connection, count] { keyCountRead(connection, *count); }, Qt::QueuedConnection);
        });
}

void KeyboardStatus::keyCountRead(std::uint64_t connection, std::optional<int> count) {
    // Drops a stale answer: a read from arrival 2 that ends after the keyboard came back as
    // arrival 3 is not shown.
    if (connection != m_connection || m_diagnosis.state != KeyboardState::Ready || !count) {
        return;
    }
    m_keyCount = count;
    emit changed();
}

QString KeyboardStatus::text() const {
    const char* key = "qx_kbd_none";
    switch (m_diagnosis.state) {
    case KeyboardState::NoKeyboard:
        key = "qx_kbd_none";
        break;
    case KeyboardState::NoPermission:
        key = "qx_kbd_noaccess";
        break;
    case KeyboardState::CollectionMissing:
        key = "qx_kbd_nointerface";
        break;
    case KeyboardState::Ready:
        if (!unsentChanges() && m_keyCount) {
            return uiText("qx_kbd_readykeys").arg(*m_keyCount);
        }
        // Ready, yet the last upload failed: a transfer went wrong on the way.
        key = unsentChanges() ? "qx_kbd_failed" : "qx_kbd_ready";
        break;
    }
    const QString state = uiText(key);
    if (!unsentChanges()) {
        return state;
    }
    // Profiles 1 and 3 owed give "1,3" with the plural text; a single profile uses the singular
    // one.
    QStringList profiles;
    for (const int profile : m_unsent->profiles()) {
        profiles << QString::number(profile);
    }
    return uiText(profiles.size() == 1 ? "qx_kbd_unsent" : "qx_kbd_unsentmany")
        .arg(state, profiles.join(QLatin1Char(',')));
}

void KeyboardStatus::uploadStarted(int profile) {
    m_uploading = true;
    m_uploadProfile = profile;
}

void KeyboardStatus::uploadEnded(int result) {
    // The upload keeps the marks itself; this only makes sure of them (nothing is written twice).
    if (result == kDeviceDone) {
        m_unsent->sent(m_uploadProfile);
    } else {
        m_unsent->sending(m_uploadProfile);
    }
    // m_uploading is still set here, so this refresh neither asks for a send nor reads the count;
    // uploadClosed() does that.
    m_sendDue = false;
    // The outcome says something about the keyboard: look again (a transfer that failed on a
    // keyboard that was unplugged meanwhile shows as "no keyboard" even before udev tells).
    refresh();
}

void KeyboardStatus::uploadClosed() {
    m_uploading = false;
    askForSendIfDue();
    readKeyCountIfDue();
}

void KeyboardStatus::uploadsEnabled() {
    // Recomputed from what is owed now rather than from an arrival, so a keyboard that was already
    // ready during the hold-off still gets its profile.
    m_sendDue = m_diagnosis.state == KeyboardState::Ready && m_unsent->owed() != 0;
    askForSendIfDue();
}

void KeyboardStatus::askForSendIfDue() {
    if (!m_sendDue || m_uploading) {
        return;
    }
    // Cleared before emitting, so one arrival asks at most once.
    m_sendDue = false;
    if (m_unsent->owed() != 0) {
        emit sendPending(m_unsent->owed());
    }
}

} // namespace qx
