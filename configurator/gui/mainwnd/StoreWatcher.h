#pragma once

// Brings the window's profile store into line when another program (qxkb, a second copy of the
// window) replaces the store file. Saves replace the file by a rename, which ends a watch on the
// file itself, so its folder is watched as well and the file's watch is renewed after each
// change. The events of one save (temporary file, rename) are taken together, after a short
// pause. The window keeps no unsaved state, so taking the file's content loses nothing.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace qx {

class ProfileStore;

class StoreWatcher : public QObject {
    Q_OBJECT

public:
    /// Pause after the last event of a change before the file is read, in milliseconds.
    static constexpr int kSettleMs = 30;

    explicit StoreWatcher(ProfileStore& store, QObject* parent = nullptr);

signals:
    /// The store now holds what another program wrote; the current profile is still current.
    void storeReplaced();

private:
    void somethingChanged();
    void settle();

    ProfileStore& m_store;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace qx
