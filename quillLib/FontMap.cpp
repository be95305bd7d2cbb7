#include "FontMap.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quillLib {

namespace {

constexpr const char* kSans = "Noto Sans CJK SC";
constexpr const char* kSerif = "Noto Serif CJK SC";

QFont withFallbacks(const QString& face) {
    QFont font(installedFamily(face));
    // Keep Chinese glyphs available even when the mapped family is a Latin-only face.
    QStringList families;
    families << installedFamily(face) << QString::fromLatin1(kSans);
    font.setFamilies(families);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QString installedFamily(const QString& face) {
    static const std::array<std::pair<const char*, const char*>, 5> kMap{{
        {"宋体", kSerif},
        {"SimSun", kSerif},
        {"微软雅黑", kSans},
        {"华文细黑", kSans},
        {"PingFang-SC-Medium", kSans},
    }};
    for (const auto& [from, to] : kMap) {
        if (face == QString::fromUtf8(from)) {
            return QString::fromLatin1(to);
        }
    }
    return face;
}

QFont pixelFont(const QString& face, int pixelSize, QFont::Weight weight) {
    QFont font = withFallbacks(face);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont pointFont(const QString& face, qreal pointSize, QFont::Weight weight) {
    QFont font = withFallbacks(face);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont scaledFont(const QFont& font, double factor) {
    QFont scaled = font;
    if (font.pixelSize() > 0) {
        // A hair above the product, so that 16 × 1.5 stays 24 whatever the rounding of the factor.
        scaled.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor + 1e-9))));
    } else {
        scaled.setPointSizeF(font.pointSizeF() * factor);
    }
    return scaled;
}

} // namespace quillLib
