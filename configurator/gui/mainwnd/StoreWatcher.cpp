/*
 * Each watcher event restarts the single-shot settle timer, so a burst of events yields one settle
 * after kSettleMs of quiet. settle renews the file's watch if a rename dropped it, then reloads
 * the store, signalling only when reload returns true.
 */
#include "gui/mainwnd/StoreWatcher.h"

#include "RegularFile.h"
#include "core/profile/ProfileStore.h"

namespace qx {

namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

StoreWatcher::StoreWatcher(ProfileStore& store, QObject* parent) : QObject(parent), m_store(store) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &StoreWatcher::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StoreWatcher::somethingChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &StoreWatcher::somethingChanged);
    m_watcher.addPath(pathText(m_store.file().parent_path()));
    // A missing file is not watched here; the folder's events let settle add it once it appears.
    if (fileKindAt(m_store.file()) == FileKind::Regular) {
        m_watcher.addPath(pathText(m_store.file()));
    }
}

void StoreWatcher::somethingChanged() {
    m_settle.start();
}

void StoreWatcher::settle() {
    const QString file = pathText(m_store.file());
    if (!m_watcher.files().contains(file) && fileKindAt(m_store.file()) == FileKind::Regular) {
        m_watcher.addPath(file);
    }
    if (m_store.reload()) {
        emit storeReplaced();
    }
}

} // namespace qx
