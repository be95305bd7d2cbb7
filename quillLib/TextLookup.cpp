/*
 * Holds one process-wide lookup in a function-local static; lookupControlText returns the key
 * itself while none is installed.
 */
#include "TextLookup.h"

#include <utility>

namespace quillLib {

namespace {
TextLookupFn& installed() {
    static TextLookupFn fn;
    return fn;
}
} // namespace

void setTextLookup(TextLookupFn lookup) {
    installed() = std::move(lookup);
}

QString lookupControlText(const QString& key) {
    if (installed()) {
        return installed()(key);
    }
    return key;
}

} // namespace quillLib
