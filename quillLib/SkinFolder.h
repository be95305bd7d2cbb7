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

/// The skin picture to draw at `scale` times its design size: its double-size copy ("name@2x.png"
/// beside "name.png") when the picture is shown enlarged by more than a quarter and the skin has
/// one, otherwise the picture itself (skinFile()).
QString skinFileAtScale(const QString& name, double scale);
/// Whether a picture shown at `scale` is drawn from its double-size copy when there is one.
bool wantsDoubleSize(double scale);

/// Reads a skin image's bytes when `path` is a regular file (opened without blocking, at most
/// 64 MiB). A FIFO, folder or device in its place is not read: a warning names what was found
/// and the result is false.
bool readSkinBytes(const QString& path, QByteArray& bytes);

} // namespace quillLib
