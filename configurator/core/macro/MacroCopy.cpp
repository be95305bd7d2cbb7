/*
 * Copies a macro file by reading the whole source into memory and writing it to the target in one
 * atomic replace. Before the bytes are read by path, the source's descriptor is checked to be a
 * regular file within the size limit.
 */
#include "core/macro/MacroCopy.h"

#include "core/files/FileBytes.h"
#include "core/macro/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace qx {

namespace {

bool readPlainFile(const std::filesystem::path& source, std::vector<unsigned char>& bytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat then turns away anything that is
    // not a regular file.
    const UniqueFd fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxCopiedFileSize) {
        return false;
    }
    // One byte more than allowed shows a file that grew past the limit since the stat.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    const FileReadOutcome read = readFileBytes(source, bytes.data(), bytes.size());
    if (!read.opened || read.bytesRead > kMaxCopiedFileSize) {
        return false;
    }
    bytes.resize(read.bytesRead);
    return true;
}

} // namespace

bool copyMacroFile(const std::filesystem::path& source, const std::filesystem::path& target,
                   bool replaceLink) {
    std::vector<unsigned char> bytes;
    if (!readPlainFile(source, bytes)) {
        return false;
    }
    struct stat info {};
    // lstat sees a link itself: a folder at the target is refused, and a link is removed first
    // only with replaceLink.
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return false;
        }
        if (replaceLink && S_ISLNK(info.st_mode) && ::unlink(target.c_str()) != 0) {
            return false;
        }
    }
    return writeFileAtomically(target, bytes.data(), bytes.size());
}

} // namespace qx
