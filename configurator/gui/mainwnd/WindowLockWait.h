#pragma once

#include "FileLock.h"

#include <filesystem>

namespace qx {

/// The window's way of taking its data folder's lock (ProfileStore::Locker): one try at once, which
/// is all it takes unless another program is changing the same files; then the wait (up to
/// kDefaultDataWait) runs on a thread of its own while the window's event loop goes on, so the
/// window keeps painting and takes no input meanwhile.
LockResult lockDataFolderFromWindow(const std::filesystem::path& folder, FileLock& lock);

} // namespace qx
