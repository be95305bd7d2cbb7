#include "gui/i18n/UiText.h"

#include "TextLookup.h"
#include "core/i18n/Language.h"

namespace qx {

QString uiText(std::string_view key) {
    return QString::fromStdString(lookupText(key));
}

void installControlTextLookup() {
    quillLib::setTextLookup([](const QString& key) { return uiText(key.toStdString()); });
}

} // namespace qx
