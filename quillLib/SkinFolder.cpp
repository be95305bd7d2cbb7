/*
 * Turns skin image names into file paths under a skin folder that can be changed for the whole
 * process. When a picture is shown more than a quarter enlarged, it picks the "@2x" file beside it
 * if that file exists. It also reads skin files' bytes with a size limit, warning about anything
 * there that is not a readable file.
 */
#include "SkinFolder.h"

#include "AppFolder.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace quillLib {

namespace {
// A function-local static; while it is empty, the default folder beside the executable is used.
std::filesystem::path& overrideFolder() {
    static std::filesystem::path folder;
    return folder;
}
} // namespace

std::filesystem::path skinFolder() {
    if (!overrideFolder().empty()) {
        return overrideFolder();
    }
    return qx::executableFolder() / "skin";
}

void setSkinFolder(const std::filesystem::path& folder) {
    overrideFolder() = folder;
}

QString skinFile(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    QString relative = name;
    // "\skin\btn_nr.png" becomes "/skin/btn_nr.png", then "skin/btn_nr.png", then "btn_nr.png",
    // which is joined to the skin folder.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    // The "skin/" prefix is matched case-insensitively, so "Skin/x.png" is also treated as
    // relative to the skin folder.
    if (relative.startsWith(QLatin1String("skin/"), Qt::CaseInsensitive)) {
        relative.remove(0, 5);
    }
    return QString::fromStdString((skinFolder() / relative.toStdString()).string());
}

bool wantsDoubleSize(double scale) {
    // Up to a quarter larger, the picture itself blown up still looks right.
    return scale > 1.25;
}

QString skinFileAtScale(const QString& name, double scale) {
    const QString path = skinFile(name);
    if (!wantsDoubleSize(scale)) {
        return path;
    }
    const QFileInfo file(path);
    const QString suffix = file.completeSuffix();
    const QString doubled = file.dir().filePath(file.baseName() + QStringLiteral("@2x") +
                                                (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    // The plain path is returned when no regular file of that name exists.
    return QFileInfo(doubled).isFile() ? doubled : path;
}

} // namespace quillLib

namespace quillLib {

bool readSkinBytes(const QString& path, QByteArray& bytes) {
    // The limit is 64 MiB (64 << 20 bytes).
    constexpr std::size_t kMaxSkinImage = 64u << 20;
    const std::filesystem::path file = path.toStdString();
    std::string content;
    const qx::RegularFileRead outcome = qx::readRegularFileText(file, content, kMaxSkinImage);
    if (!outcome.opened || outcome.error != 0) {
        // A missing file fails silently, while any other failure logs the problem; in both cases
        // the bytes are cleared.
        if (outcome.kind != qx::FileKind::Missing) {
            qWarning("skin image: %s", outcome.problem(file).c_str());
        }
        bytes.clear();
        return false;
    }
    bytes = QByteArray(content.data(), static_cast<qsizetype>(content.size()));
    return true;
}

} // namespace quillLib
