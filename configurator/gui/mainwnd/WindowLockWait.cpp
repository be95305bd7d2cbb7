#include "gui/mainwnd/WindowLockWait.h"

#include <QEventLoop>
#include <thread>

namespace qx {

LockResult lockDataFolderFromWindow(const std::filesystem::path& folder, FileLock& lock) {
    const LockResult first = lockDataFolder(folder, {}, lock);
    if (first != LockResult::Busy) {
        return first;
    }
    QEventLoop loop;
    LockResult result = LockResult::Busy;
    std::thread waiter([&] {
        result = lockDataFolder(folder, {kDefaultDataWait, {}}, lock);
        // Queued, so the loop quits from inside exec() even when the wait ends before it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waiter.join();
    return result;
}

} // namespace qx
