/*
 * Connects the core's language tables to Qt. It returns texts as QString, lets a language switch
 * move quillLib's CJK region, and gives quillLib's controls the same lookup.
 */
#include "gui/i18n/UiText.h"

#include "FontMap.h"
#include "TextLookup.h"
#include "core/i18n/Language.h"

namespace qx {

QString uiText(std::string_view key) {
    return QString::fromStdString(lookupText(key));
}

bool useLanguage(std::string_view code) {
    setLanguage(code);
    const QString region = QString::fromLatin1(cjkRegionOf(currentLanguage()));
    // The region is unchanged, so fonts already made need no retargeting and the answer is false.
    if (region == quillLib::cjkRegion()) {
        return false;
    }
    quillLib::setCjkRegion(region);
    return true;
}

void installControlTextLookup() {
    quillLib::setTextLookup([](const QString& key) { return uiText(key.toStdString()); });
}

} // namespace qx
