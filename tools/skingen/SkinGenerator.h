#pragma once

#include "SkinImage.h"

#include <QString>
#include <QTextStream>
#include <vector>

namespace skin {

// Collects every image of the skin from the painters and writes them into a folder.
class SkinGenerator {
public:
    static std::vector<SkinImage> skinImages();

    // Writes every skin image into `folder` (created when missing) and lists each written file
    // on `report`. False when a file could not be written.
    static bool writeSkin(const QString& folder, QTextStream& report);
    // Writes the application icon (256 x 256 PNG) to `path`.
    static bool writeIcon(const QString& path, QTextStream& report);

    // Writes the application icon into `folder` laid out as the hicolor icon theme:
    // <N>x<N>/apps/<kIconName>.png for every size of kThemeIconSizes and
    // scalable/apps/<kIconName>.svg. False when a file could not be written.
    static bool writeThemeIcons(const QString& folder, QTextStream& report);

    static constexpr int kIconSize = 256;
    static constexpr int kThemeIconSizes[] = {48, 128, 256};
    static constexpr const char* kIconName = "qxkeyboarddriver";

private:
    static bool write(const SkinImage& image, const QString& path);
};

} // namespace skin
