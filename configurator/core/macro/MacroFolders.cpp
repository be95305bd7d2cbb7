#include "core/macro/MacroFolders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOwnerAll = S_IRWXU;

bool lstatPath(const fs::path& path, struct stat& info) {
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

/// Gives the owner read, write and search rights on a folder that lacks them, so that it can be
/// emptied; it is about to be removed.
void openUpToOwner(int fd, const struct stat& info) {
    if ((info.st_mode & kOwnerAll) != kOwnerAll) {
        // An O_PATH descriptor takes no fchmod; its /proc name reaches the same folder without
        // following any link.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ::chmod(self.c_str(), (info.st_mode & 07777) | kOwnerAll);
    }
}

/// Opens a sub-folder for emptying. One of another file system mounted inside (`device` is the
/// library's) is left alone: its content is not part of the library.
UniqueFd openForDelete(int parentFd, const std::string& name, dev_t device) {
    const UniqueFd probe(::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!probe.valid() || ::fstat(probe.get(), &info) != 0 || info.st_dev != device) {
        return UniqueFd();
    }
    openUpToOwner(probe.get(), info);
    return openSubFolder(parentFd, name);
}

void emptyFolder(int fd, dev_t device, int depth) {
    for (const FolderEntry& entry : readFolder(fd)) {
        if (entry.directory) {
            if (depth < kMaxFolderDepth) {
                const UniqueFd child = openForDelete(fd, entry.name, device);
                if (child.valid()) {
                    emptyFolder(child.get(), device, depth + 1);
                }
            }
            ::unlinkat(fd, entry.name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, entry.name.c_str(), 0);
        }
    }
}

} // namespace

fs::path withoutTrailingSeparator(const fs::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool isFolder(const fs::path& path) {
    struct stat info {};
    return lstatPath(path, info) && S_ISDIR(info.st_mode);
}

bool fileExists(const fs::path& path) {
    if (path.empty()) {
        return false;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    return fd.valid() && ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool entryExists(const fs::path& path) {
    struct stat info {};
    return lstatPath(path, info);
}

bool ensureFolder(const fs::path& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void deleteFolderTree(const fs::path& folder) {
    const fs::path path = withoutTrailingSeparator(folder);
    struct stat info {};
    if (!lstatPath(path, info)) {
        return;
    }
    if (S_ISLNK(info.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        return;
    }
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Only a handle: the parent need not be readable for one of its folders to be removed.
    const UniqueFd parentFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.valid()) {
        return;
    }
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") {
        return;
    }
    const UniqueFd fd = openForDelete(parentFd.get(), name, info.st_dev);
    if (fd.valid()) {
        emptyFolder(fd.get(), info.st_dev, 1);
    }
    ::unlinkat(parentFd.get(), name.c_str(), AT_REMOVEDIR);
}

bool isInsideFolder(const fs::path& folder, const fs::path& path) {
    const fs::path target = withoutTrailingSeparator(path);
    const std::string name = target.filename().native();
    if (folder.empty() || name.empty() || name == "." || name == ".." || !target.has_parent_path()) {
        return false;
    }
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec) {
        return false;
    }
    const fs::path parent = fs::canonical(target.parent_path(), ec);
    if (ec) {
        return false;
    }
    // Component by component, so that "/lib/rootX" is not inside "/lib/root".
    auto b = base.begin();
    auto p = parent.begin();
    for (; b != base.end(); ++b, ++p) {
        if (p == parent.end() || *p != *b) {
            return false;
        }
    }
    return true;
}

std::vector<FolderEntry> readFolder(int folderFd) {
    std::vector<FolderEntry> entries;
    const int copy = ::dup(folderFd);
    if (copy < 0) {
        return entries;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return entries;
    }
    ::rewinddir(dir);
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        FolderEntry entry{std::string(name), d->d_type == DT_DIR};
        if (d->d_type == DT_UNKNOWN) {
            // Some file systems leave the type out; only then is one stat call needed.
            struct stat info {};
            entry.directory =
                ::fstatat(folderFd, d->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

UniqueFd openSubFolder(int parentFd, const std::string& name) {
    return UniqueFd(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace qx
