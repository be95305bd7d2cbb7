#pragma once

#include <QString>
#include <functional>

namespace quillLib {

/// Language texts the controls show on their own (for example the drop-down list's text when
/// nothing is selected). The program installs its language lookup at start-up; without one the
/// key itself is shown.
using TextLookupFn = std::function<QString(const QString& key)>;

void setTextLookup(TextLookupFn lookup);
QString lookupControlText(const QString& key);

} // namespace quillLib
