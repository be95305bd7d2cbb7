/*
 * Keeps the in-memory profile store in step with its file when something outside the window
 * changes it. File and folder change signals only restart a single-shot settle timer. Once that
 * timer fires, the file is read the way the store reads it and compared record by record with
 * memory. Only different bytes are loaded, followed by storeReplaced(), so the window's own writes
 * cause no reload.
 */
#include "mainwnd/StoreWatcher.h"

#include "RegularFile.h"
#include "profile/ProfileStore.h"

#include <QByteArray>
#include <cstring>

namespace qx {

namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

// The folder is watched so a file created or replaced later is noticed. The file itself can only
// be watched while it exists.
StoreWatcher::StoreWatcher(ProfileStore& store, QObject* parent) : QObject(parent), m_store(store) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &StoreWatcher::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StoreWatcher::somethingChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &StoreWatcher::somethingChanged);
    m_watcher.addPath(pathText(m_store.file().parent_path()));
    if (fileKindAt(m_store.file()) == FileKind::Regular) {
        m_watcher.addPath(pathText(m_store.file()));
    }
}

// Each event restarts the timer, so a burst of changes settles into one read kSettleMs after the
// last.
void StoreWatcher::somethingChanged() {
    m_settle.start();
}

void StoreWatcher::settle() {
    const QString file = pathText(m_store.file());
    // A removed or replaced file drops out of the watcher's list, so it is added again once a
    // regular file is back.
    if (!m_watcher.files().contains(file) && fileKindAt(m_store.file()) == FileKind::Regular) {
        m_watcher.addPath(file);
    }
    QByteArray content(static_cast<qsizetype>(ProfileStore::kFileSize), '\0');
    const RegularFileRead read =
        readRegularFile(m_store.file(), content.data(), static_cast<std::size_t>(content.size()));
    if (!read.opened) {
        return; // gone, or something that is no store in its place: the window keeps what it shows
    }
    // Read as readStore reads: the bytes there are, the rest zero.
    std::memset(content.data() + read.bytesRead, 0, ProfileStore::kFileSize - read.bytesRead);
    bool same = true;
    // Record n starts n × sizeof(ProfileConfig) bytes in; for example, record 2 starts at byte
    // 5328 with 2664-byte records. The loop stops at the first record that differs.
    for (int record = 0; record < ProfileStore::kRecordCount && same; ++record) {
        same = std::memcmp(&m_store.record(record), content.constData() + record * sizeof(ProfileConfig),
                           sizeof(ProfileConfig)) == 0;
    }
    if (same) {
        return; // the window's own save
    }
    // Loads the whole padded buffer, so a short file clears the records it lacks.
    m_store.loadBytes(content.constData(), ProfileStore::kFileSize);
    emit storeReplaced();
}

} // namespace qx
