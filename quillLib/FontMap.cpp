/*
 * Maps the faces the skin asks for to installed families, mostly the Noto CJK Sans or Serif family
 * of a process-wide region ("SC" until set). Every font built here lists the region's sans family
 * after its own, so CJK glyphs fall back there. Changing the region affects only fonts built
 * afterwards; inCurrentCjkRegion rewrites an existing font's families.
 */
#include "FontMap.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quillLib {

namespace {

constexpr const char* kSans = "Noto Sans CJK ";
constexpr const char* kSerif = "Noto Serif CJK ";

QString& currentRegion() {
    static QString region = QStringLiteral("SC");
    return region;
}

QString sans() {
    return QString::fromLatin1(kSans) + currentRegion();
}

QString serif() {
    return QString::fromLatin1(kSerif) + currentRegion();
}

/// `family` in the current region's face when it is a Noto CJK family, else unchanged.
QString inCurrentRegion(const QString& family) {
    for (const char* prefix : {kSans, kSerif}) {
        const QString start = QString::fromLatin1(prefix);
        // Only the prefix plus exactly two characters matches: "Noto Sans CJK JP" becomes "Noto
        // Sans CJK SC" when SC is set, while a longer name is left unchanged.
        if (family.startsWith(start) && family.size() == start.size() + 2) {
            return start + currentRegion();
        }
    }
    return family;
}

QFont withFallbacks(const QString& face) {
    QFont font(installedFamily(face));
    // Keep CJK glyphs available even when the mapped family is a Latin-only face.
    QStringList families;
    // The mapped family comes first so it is preferred, and the sans family is second as a
    // fallback.
    families << installedFamily(face) << sans();
    font.setFamilies(families);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

void setCjkRegion(const QString& region) {
    currentRegion() = region;
}

QString cjkRegion() {
    return currentRegion();
}

QFont inCurrentCjkRegion(const QFont& font) {
    QFont changed = font;
    QStringList families = font.families();
    for (QString& family : families) {
        family = inCurrentRegion(family);
    }
    changed.setFamilies(families);
    return changed;
}

QString installedFamily(const QString& face) {
    static const std::array<std::pair<const char*, bool>, 5> kMap{{
        {"宋体", true},
        {"SimSun", true},
        {"微软雅黑", false},
        {"华文细黑", false},
        {"PingFang-SC-Medium", false},
    }};
    // Only exact matches count: serif entries map to the serif family and the others to sans.
    for (const auto& [from, isSerif] : kMap) {
        if (face == QString::fromUtf8(from)) {
            return isSerif ? serif() : sans();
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
    // pixelSize() is -1 for a font sized in points, so that font takes the point branch.
    if (font.pixelSize() > 0) {
        // A hair above the product, so that 16 × 1.5 stays 24 whatever the rounding of the factor.
        scaled.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor + 1e-9))));
    } else {
        // Points are fractional, so the product is kept exactly: 9 × 1.5 gives 13.5.
        scaled.setPointSizeF(font.pointSizeF() * factor);
    }
    return scaled;
}

} // namespace quillLib
