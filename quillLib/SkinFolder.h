#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

namespace quillLib {

/// Folder the skin images are read from: <executable folder>/skin unless set otherwise.
std::filesystem::path skinFolder();

/// Points skin loading at another folder (tests, tools). An empty path restores the default.
void setSkinFolder(const std::filesystem::path& folder);

/// Full path of a skin image. Accepts "btn_nr.png", "skin/btn_nr.png" and the backslash form
/// "\skin\btn_nr.png"; an absolute path is returned unchanged.
QString skinFile(const QString& name);

/// Reads a skin image's bytes when `path` is a regular file (opened without blocking, at most
/// 64 MiB). A FIFO, folder or device in its place is not read: a warning names what was found
/// and the result is false.
bool readSkinBytes(const QString& path, QByteArray& bytes);

} // namespace quillLib
