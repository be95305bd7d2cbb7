#pragma once

#include <QString>
#include <string_view>

namespace qx {

/// The text of a language key in the current language, as the windows show it.
QString uiText(std::string_view key);

/// Lets the skinned controls look up the texts they show on their own (quillLib's lookup).
void installControlTextLookup();

} // namespace qx
