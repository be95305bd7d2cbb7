/*
 * Turns language lookups into QString for the window and gives the control library the same
 * lookup.
 */
#include "UiText.h"

#include "Language.h"
#include "TextLookup.h"

namespace qx {

QString uiText(std::string_view key) {
    return QString::fromStdString(lookupText(key));
}

void installControlTextLookup() {
    quillLib::setTextLookup([](const QString& key) { return uiText(key.toStdString()); });
}

} // namespace qx
