#include "SkinFolder.h"

#include "AppFolder.h"

namespace quillLib {

namespace {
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
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    if (relative.startsWith(QLatin1String("skin/"), Qt::CaseInsensitive)) {
        relative.remove(0, 5);
    }
    return QString::fromStdString((skinFolder() / relative.toStdString()).string());
}

} // namespace quillLib
