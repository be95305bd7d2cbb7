#pragma once

#include <QString>
#include <string_view>

namespace qx {

/// The text of a language key in the current language, as the windows show it.
QString uiText(std::string_view key);

/// Makes language `code` current (setLanguage) and has the fonts made from now on draw it in its
/// own CJK face (cjkRegionOf). True when the face changed: the fonts of open windows then need
/// quillLib::retargetCjkFonts.
bool useLanguage(std::string_view code);

/// Lets the skinned controls look up the texts they show on their own (quillLib's lookup).
void installControlTextLookup();

} // namespace qx
