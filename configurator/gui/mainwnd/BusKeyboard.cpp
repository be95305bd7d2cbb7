/*
 * Serves the bus interface by checking each call's arguments, making profile edits on the store
 * under its lock and answering every call by hand, because each method marks its message for a
 * delayed reply. An edit runs change → writeChange, then the window reloads the store, the caller
 * gets its reply and the profile's upload is queued. Uploads come off m_uploads one at a time in
 * runQueue, which waits while the window runs an upload of its own and resumes on the window's
 * queued stateChanged. signalChanges compares a fresh snapshot of the six properties with m_told
 * and signals only the values that differ.
 */
#include "gui/mainwnd/BusKeyboard.h"

#include "core/device/KeyboardDiagnosis.h"
#include "core/device/UnsentProfiles.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"
#include "core/profilefile/ProfileText.h"
#include "core/profilefile/ProfileTransfer.h"
#include "core/requests/BusNames.h"
#include "gui/device/KeyboardStatus.h"
#include "gui/mainwnd/ApplicationAdaptor.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QTimer>

namespace qx {

namespace {

// QString::toStdString yields the text as UTF-8 bytes.
std::string utf8(const QString& text) {
    return text.toStdString();
}

/// The first refusal of the arguments' checks, or none.
RequestRefusal checkArguments(uint profile,
                              std::initializer_list<std::pair<const char*, const QString*>> texts) {
    // The profile number is checked before any text, and the texts in the order given, so the
    // order of the pairs decides which refusal the caller sees; an empty RequestRefusal tests
    // false.
    if (RequestRefusal refusal = checkProfileNumber(profile)) {
        return refusal;
    }
    for (const auto& [name, text] : texts) {
        if (RequestRefusal refusal = checkRequestText(name, utf8(*text))) {
            return refusal;
        }
    }
    return {};
}

std::string lineError(const ProfileTextError& error) {
    return error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.why : error.why;
}

RequestRefusal busyRefusal() {
    // Returned when the store reports that another program held its lock.
    return {RequestFault::Refused, EditRefusal::Busy, englishText(refusalTextKey(EditRefusal::Busy))};
}

} // namespace

BusKeyboard::BusKeyboard(CQXKeyboardDriverDlg& window, QObject* parent) : QObject(parent), m_window(window) {
    // QList<uint> must be known to the D-Bus type system before NotSent can be read or carried in
    // PropertiesChanged.
    qDBusRegisterMetaType<QList<uint>>();
    // The adaptor takes this object as its QObject parent, so it lives as long as the object and
    // is exported through ExportAdaptors.
    new ApplicationAdaptor(*this);
    connect(&window, &CQXKeyboardDriverDlg::stateChanged, this, &BusKeyboard::signalChanges);
    connect(&window.keyboardStatus(), &KeyboardStatus::changed, this, &BusKeyboard::signalChanges);
    // A window upload that ends lets the next queued one start (not inside its own modal run).
    connect(&window, &CQXKeyboardDriverDlg::stateChanged, this, &BusKeyboard::runQueue, Qt::QueuedConnection);
}

bool BusKeyboard::registerOn(QDBusConnection bus) {
    // The first call only fills m_told, with no signal, so later changes are measured against the
    // values at registration.
    signalChanges();
    return bus.registerObject(QString::fromLatin1(bus::kObjectPath), this,
                              QDBusConnection::ExportAdaptors | QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllProperties);
}

QString BusKeyboard::keyboardState() const {
    // A state not listed here falls through to "none" below.
    switch (m_window.keyboardStatus().state()) {
    case KeyboardState::Ready:
        return QStringLiteral("ready");
    case KeyboardState::NoKeyboard:
        return QStringLiteral("none");
    case KeyboardState::NoPermission:
        return QStringLiteral("denied");
    case KeyboardState::CollectionMissing:
        return QStringLiteral("incomplete");
    }
    return QStringLiteral("none");
}

uint BusKeyboard::keyCount() const {
    // 0 while the keyboard's key count is not known.
    return static_cast<uint>(m_window.keyboardStatus().keyCount().value_or(0));
}

uint BusKeyboard::activeProfile() const {
    return static_cast<uint>(m_window.store().currentProfile());
}

bool BusKeyboard::busy() const {
    // True during the window's own upload as well as one started from the bus queue.
    return m_window.uploading() || m_queueRunning;
}

QString BusKeyboard::version() const {
    return QString::fromLatin1(CQXKeyboardDriverDlg::kVersion);
}

QList<uint> BusKeyboard::notSent() const {
    QList<uint> profiles;
    // No unsent-profiles tracker gives an empty list.
    if (const auto& unsent = m_window.keyboardStatus().unsentProfiles()) {
        for (const int profile : unsent->profiles()) {
            profiles << static_cast<uint>(profile);
        }
    }
    return profiles;
}

void BusKeyboard::SelectProfile(uint profile, bool apply, const QDBusMessage& call) {
    // With a delayed reply the slot's return value is never sent; every path below must send a
    // reply or an error itself.
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkProfileNumber(profile)) {
        refuse(call, refusal);
        return;
    }
    // The caller is answered before the upload is queued, so it does not wait for the keyboard;
    // that upload has no callback.
    m_window.OnBnClickedProfile(static_cast<int>(profile));
    QDBusConnection::sessionBus().send(call.createReply());
    if (apply) {
        queueUpload(static_cast<int>(profile));
    }
}

QStringList BusKeyboard::Apply(uint profile, const QDBusMessage& call) {
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkProfileNumber(profile)) {
        refuse(call, refusal);
        return {};
    }
    // The callback holds its own copy of the message so it can reply after this slot has returned.
    queueUpload(static_cast<int>(profile), [call](const UploadOutcome& outcome) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // ran is false while the window has not yet enabled uploads.
        if (!outcome.ran) {
            bus.send(
                call.createErrorReply(QString::fromStdString(bus::errorName("Starting")),
                                      QStringLiteral("the program is still starting; nothing was sent")));
        } else if (outcome.result == kDeviceBusy) {
            bus.send(call.createErrorReply(
                QString::fromStdString(bus::errorName("Busy")),
                QStringLiteral("another program kept writing to the keyboard; nothing was sent")));
        } else if (outcome.result != kDeviceDone) {
            bus.send(call.createErrorReply(
                QString::fromStdString(bus::errorName("UploadFailed")),
                QStringLiteral(
                    "the keyboard did not take the profile: it is not connected, this user may not "
                    "open its hidraw device, or a transfer failed (code %1)")
                    .arg(outcome.result)));
        } else {
            // Success answers with the paths of macro slots sent empty, or an empty list when
            // every macro was read.
            QStringList empty;
            for (const SlotNotRead& slot : outcome.sentEmpty) {
                empty << QString::fromStdString(slot.path);
            }
            bus.send(call.createReply(QVariant(empty)));
        }
    });
    return {};
}

void BusKeyboard::SetLighting(uint profile, const QString& mode, int speed, int brightness,
                              const QString& colour, const QDBusMessage& call) {
    call.setDelayedReply(true);
    // Only the texts are checked here; speed and brightness go to changeLight unchecked.
    if (RequestRefusal refusal = checkArguments(profile, {{"mode", &mode}, {"colour", &colour}})) {
        refuse(call, refusal);
        return;
    }
    LightRequest request;
    // An empty text or a value of -1 leaves that setting alone: only the fields given are set in
    // the request.
    if (!mode.isEmpty()) {
        request.mode = utf8(mode);
    }
    if (speed != -1) {
        request.speed = speed;
    }
    if (brightness != -1) {
        request.brightness = brightness;
    }
    if (!colour.isEmpty()) {
        request.colour = utf8(colour);
    }
    change(profile, call, [request](ProfileEditor& editor) { return changeLight(request, editor); });
}

void BusKeyboard::SetKeyColour(uint profile, const QString& key, const QString& colour,
                               const QDBusMessage& call) {
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkArguments(profile, {{"key", &key}, {"colour", &colour}})) {
        refuse(call, refusal);
        return;
    }
    // The texts are converted now and held by value, because the edit runs later inside the
    // store's change.
    change(profile, call, [key = utf8(key), colour = utf8(colour)](ProfileEditor& editor) {
        return changeKeyColour(key, colour, editor);
    });
}

void BusKeyboard::AssignKey(uint profile, const QString& key, const QString& what, const QDBusMessage& call) {
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkArguments(profile, {{"key", &key}, {"what", &what}})) {
        refuse(call, refusal);
        return;
    }
    change(profile, call,
           [key = utf8(key), what = utf8(what), library = m_window.macroFolder()](ProfileEditor& e) {
               return assignKeyFunction(key, what, library, e);
           });
}

QString BusKeyboard::ExportProfile(uint profile, const QDBusMessage& call) {
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkProfileNumber(profile)) {
        refuse(call, refusal);
        return {};
    }
    ProfileConfig record{};
    ProfileDocument document;
    // why starts as the read failure and is passed on to profileDocumentOf for its own failure.
    std::string why = "cannot read " + m_window.store().file().string();
    if (!readStoredProfile(m_window.store().file(), static_cast<int>(profile), record, false) ||
        !profileDocumentOf(record, m_window.macroFolder(), document, why)) {
        refuse(call, {RequestFault::BadProfileText, EditRefusal::None,
                      "profile " + std::to_string(profile) + " cannot be exported: " + why});
        return {};
    }
    QDBusConnection::sessionBus().send(call.createReply(QString::fromStdString(profileText(document))));
    return {};
}

void BusKeyboard::ImportProfile(uint profile, const QString& name, const QString& text, bool force,
                                const QDBusMessage& call) {
    call.setDelayedReply(true);
    if (RequestRefusal refusal = checkArguments(profile, {{"name", &name}, {"text", &text}})) {
        refuse(call, refusal);
        return;
    }
    // The import name is checked as a folder before the text is parsed.
    const std::string folder = utf8(name);
    if (RequestRefusal refusal = checkImportFolder(folder)) {
        refuse(call, refusal);
        return;
    }
    // Shared so that the document and plan outlive this call: the edit fills the plan and the
    // write step below reads it.
    auto document = std::make_shared<ProfileDocument>();
    ProfileTextError error;
    if (!readProfileText(utf8(text), *document, error)) {
        refuse(call, {RequestFault::BadProfileText, EditRefusal::None, lineError(error)});
        return;
    }
    auto plan = std::make_shared<ProfileImport>();
    const std::filesystem::path library = m_window.macroFolder();
    // Planned under the profiles' lock (inside the change): a macro another program puts in the
    // library meanwhile is seen, and not replaced without `force`.
    change(
        profile, call,
        [document, plan, library, folder, force](ProfileEditor& editor) -> RequestRefusal {
            ProfileTextError planError;
            if (!planProfileImport(*document, library, folder, force, *plan, planError)) {
                return {RequestFault::BadProfileText, EditRefusal::None, lineError(planError)};
            }
            if (const ProfileEdit edit = editor.replaceProfile(plan->record); !edit.accepted) {
                return editRefused("the profile", edit);
            }
            return {};
        },
        [plan]() -> RequestRefusal {
            std::string why;
            if (!writeImportedMacros(*plan, why)) {
                return {RequestFault::WriteFailed, EditRefusal::None, why};
            }
            return {};
        });
}

void BusKeyboard::show(const QString& activationToken) {
    // An empty token leaves the environment as it is.
    if (!activationToken.isEmpty()) {
        // Qt's Wayland plug-in hands the token to the compositor with the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    m_window.showAndRaise();
}

void BusKeyboard::Show() {
    show({});
}

void BusKeyboard::Quit() {
    // After the reply has gone out.
    QTimer::singleShot(0, &m_window, [this] { m_window.quitProgram(); });
}

void BusKeyboard::change(uint profile, const QDBusMessage& call, const ProfileRequest& request,
                         const std::function<RequestRefusal()>& beforeWrite) {
    // A refusal writes nothing and answers with an error; success reloads the window first, then
    // replies, then queues an upload with no callback.
    if (RequestRefusal refusal = writeChange(static_cast<int>(profile), request, beforeWrite)) {
        refuse(call, refusal);
        return;
    }
    m_window.showStoredChange();
    QDBusConnection::sessionBus().send(call.createReply());
    queueUpload(static_cast<int>(profile));
}

RequestRefusal BusKeyboard::writeChange(int profile, const ProfileRequest& request,
                                        const std::function<RequestRefusal()>& beforeWrite) {
    // A store of its own on the window's file: the change is made on what the file holds under the
    // profiles' lock and written once, as qxkb does; the window then takes the file.
    ProfileStore store(m_window.store().file());
    // Set inside the lambda so that a change not taken can still report why.
    RequestRefusal refusal;
    const StoreChange result = store.change([&] {
        ProfileConfig changed{};
        // The edit works on a copy; only when both checks pass is it copied into the store's
        // record, and returning false makes the store write nothing (NotTaken).
        refusal = changeOnScratch(store, profile, request, changed);
        if (!refusal && beforeWrite) {
            refusal = beforeWrite();
        }
        if (refusal) {
            return false;
        }
        store.record(profile) = changed;
        return true;
    });
    switch (result.result) {
    case StoreChange::Written:
        return {};
    case StoreChange::NotTaken:
        return refusal;
    case StoreChange::Busy:
        return busyRefusal();
    case StoreChange::WriteFailed:
        // Falls through to the write failure reported below.
        break;
    }
    return {RequestFault::WriteFailed, EditRefusal::None,
            "cannot write " + store.file().string() + "; the profile was not changed"};
}

void BusKeyboard::queueUpload(int profile, std::function<void(const UploadOutcome&)> done) {
    // A profile already waiting is sent once: the upload reads the store when it begins, so the
    // latest change goes out.
    for (Upload& waiting : m_uploads) {
        // For example, two Apply(2) calls before the queue runs give one upload, and both calls
        // are answered with the same outcome.
        if (waiting.profile == profile) {
            waiting.done.push_back(std::move(done));
            return;
        }
    }
    m_uploads.push_back({profile, {std::move(done)}});
    // Deferred to the event loop so the current call's reply goes out first.
    QTimer::singleShot(0, this, &BusKeyboard::runQueue);
}

void BusKeyboard::runQueue() {
    // sendProfile runs a modal loop in which queued timers can fire; m_queueRunning stops a second
    // run from nesting inside it.
    if (m_queueRunning || m_uploads.empty() || m_window.uploading()) {
        return;
    }
    m_queueRunning = true;
    // Taken off the queue before sending, so a change to the same profile during the upload gets
    // an entry of its own and the newer store is sent again.
    const Upload next = std::move(m_uploads.front());
    m_uploads.pop_front();
    const UploadOutcome outcome = m_window.sendProfile(next.profile);
    for (const auto& done : next.done) {
        // A callback may be empty, as queued by change and SelectProfile.
        if (done) {
            done(outcome);
        }
    }
    m_queueRunning = false;
    // Busy has just turned false, and NotSent may have changed.
    signalChanges();
    if (!m_uploads.empty()) {
        QTimer::singleShot(0, this, &BusKeyboard::runQueue);
    }
}

void BusKeyboard::refuse(const QDBusMessage& call, const RequestRefusal& refusal) {
    QDBusConnection::sessionBus().send(call.createErrorReply(QString::fromStdString(bus::errorName(refusal)),
                                                             QString::fromStdString(refusal.why)));
}

void BusKeyboard::signalChanges() {
    const QVariantMap now{
        {QStringLiteral("KeyboardState"), keyboardState()},          {QStringLiteral("KeyCount"), keyCount()},
        {QStringLiteral("ActiveProfile"), activeProfile()},          {QStringLiteral("Busy"), busy()},
        {QStringLiteral("NotSent"), QVariant::fromValue(notSent())}, {QStringLiteral("Version"), version()},
    };
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from m_told gives an invalid QVariant, which counts as changed.
        if (m_told.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    const bool first = m_told.isEmpty();
    m_told = now;
    // The first snapshot only sets the baseline.
    if (changed.isEmpty() || first) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(bus::kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the changed values and an empty list of
    // invalidated names.
    signal << QString::fromLatin1(bus::kInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace qx
