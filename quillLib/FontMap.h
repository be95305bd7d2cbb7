#pragma once

#include <QFont>
#include <QString>

namespace quillLib {

/// The face of the Noto CJK families the fonts below use: "SC" (Simplified Chinese, until set
/// otherwise), "TC", "HK", "JP" or "KR". Each draws the characters the languages share in its own
/// shapes, so Japanese text needs the JP face and Korean the KR one. Fonts made before a change
/// keep their face (retargetCjkFonts in DialogHelpers.h gives a window's controls the new one).
void setCjkRegion(const QString& region);
QString cjkRegion();

/// `font` with every Noto CJK family of it in the current region's face.
QFont inCurrentCjkRegion(const QFont& font);

/// Installed family used for a face the skinned windows ask for. Faces that only exist on other
/// desktops ("宋体", "微软雅黑", "华文细黑", "PingFang-SC-Medium") map to the Noto CJK families, so
/// Chinese text always renders; any other face is returned unchanged.
QString installedFamily(const QString& face);

/// A font of the given face, `pixelSize` pixels high (character height), with a Qt weight.
QFont pixelFont(const QString& face, int pixelSize, QFont::Weight weight = QFont::Normal);

/// A font of the given face and point size.
QFont pointFont(const QString& face, qreal pointSize, QFont::Weight weight = QFont::Normal);

/// `font` grown by `factor`: a point size is multiplied, a pixel size multiplied and truncated
/// (at least one pixel), as the controls' edges are.
QFont scaledFont(const QFont& font, double factor);

} // namespace quillLib
