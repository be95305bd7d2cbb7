#pragma once

#include "core/device/KeyboardDiagnosis.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qx {

class CDeviceJob;
class KeyboardMonitor;
class UnsentProfiles;

/// What the window knows about the keyboard: its state from the shared diagnosis, kept current
/// by the hidraw monitor, and whether the current profile still has to reach it.
///
/// A failed upload leaves its profile "not sent yet" (UnsentProfiles, which the upload itself keeps
/// up to date and which outlives the program). When the keyboard then becomes ready (plugged in,
/// or the udev rule installed), sendPending() asks the window once to send the profile it is owed;
/// if an upload window is open at that moment, the request waits until it has closed.
///
/// Once the window lets it talk to the keyboard (readKeyCountWith()), the status reads the key
/// count of each keyboard that becomes ready, once, as a device job behind any upload; the line
/// then shows it. A read sends no settings: it is feature report 0x40 read back.
class KeyboardStatus : public QObject {
    Q_OBJECT
public:
    using Diagnose = std::function<KeyboardDiagnosis()>;
    /// Reads the key count from the keyboard; runs on a device job's thread. Empty on failure.
    using ReadKeyCount = std::function<std::optional<int>()>;

    /// `diagnose` looks at the keyboard; the system's sysfs and /dev unless given. `unsent` records
    /// the profiles not sent; one in memory only unless given.
    explicit KeyboardStatus(Diagnose diagnose = {}, QObject* parent = nullptr,
                            std::shared_ptr<UnsentProfiles> unsent = {});
    ~KeyboardStatus() override;

    /// Looks at the keyboard now and starts following udev's hidraw events.
    void watch();
    /// Looks at the keyboard again (after an event, or after an upload).
    void refresh();

    const KeyboardDiagnosis& diagnosis() const { return m_diagnosis; }
    KeyboardState state() const { return m_diagnosis.state; }
    /// A profile failed to reach the keyboard and was not sent since.
    bool unsentChanges() const;
    const std::shared_ptr<UnsentProfiles>& unsentProfiles() const { return m_unsent; }
    /// The monitor follows udev's events (false where udev cannot be reached).
    bool live() const;
    /// The ready keyboard's key count, once read.
    std::optional<int> keyCount() const { return m_keyCount; }
    /// From now on, a keyboard that is (or becomes) ready has its key count read with `reader`.
    void readKeyCountWith(ReadKeyCount reader);

    /// The status line: the state in words, and "not sent yet" while that holds.
    QString text() const;
    /// Whether the line offers the way out (the udev rule's commands).
    bool offersAccessHelp() const { return m_diagnosis.state == KeyboardState::NoPermission; }

    // What the window tells about its uploads.
    void uploadStarted(int profile = 1);
    /// The outcome (DeviceResult): done clears the profile's "not sent yet", a failure sets it.
    void uploadEnded(int result);
    /// The upload window has closed.
    void uploadClosed();
    /// Uploads are possible from now on (the window's start-up hold-off is over): a profile owed
    /// to a ready keyboard is asked for now.
    void uploadsEnabled();

signals:
    /// The state or the text changed.
    void changed();
    /// The keyboard became ready while a profile was not sent: send `profile` (the one owed) now.
    void sendPending(int profile);

private:
    void askForSendIfDue();
    /// Starts reading the key count when the keyboard is ready, nothing is read yet and no upload
    /// is on its way.
    void readKeyCountIfDue();
    void keyCountRead(std::uint64_t connection, std::optional<int> count);

    Diagnose m_diagnose;
    KeyboardMonitor* m_monitor = nullptr;
    KeyboardDiagnosis m_diagnosis;
    bool m_looked = false;
    std::shared_ptr<UnsentProfiles> m_unsent;
    bool m_uploading = false;
    int m_uploadProfile = 1;
    bool m_sendDue = false;
    ReadKeyCount m_readKeyCount;
    std::optional<int> m_keyCount;
    std::shared_ptr<CDeviceJob> m_keyCountJob;
    /// Counts the keyboard's arrivals at ready, so a read that ends after the keyboard left (or
    /// came back) is not shown for the keyboard there now.
    std::uint64_t m_connection = 0;
    /// The arrival whose key count was asked for: each is read at most once.
    std::uint64_t m_countAskedFor = 0;
};

} // namespace qx
