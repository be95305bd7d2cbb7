// Any bytes as a profile text file: the reader either names a line and a reason or gives a
// document, and the text the writer makes of that document reads back as the same document.

#include "FuzzCheck.h"
#include "core/i18n/Language.h"
#include "core/profilefile/ProfileText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace qx;

namespace {

bool sameDocument(const ProfileDocument& a, const ProfileDocument& b) {
    if (std::memcmp(&a.record, &b.record, sizeof a.record) != 0 || a.macros.size() != b.macros.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.macros.size(); ++i) {
        if (a.macros[i].name != b.macros[i].name || a.macros[i].slot != b.macros[i].slot ||
            !(a.macros[i].macro == b.macros[i].macro)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Names as a test sees them: the English texts of the sources, key names of the US layout.
    setLanguageFolder(QX_LANGUAGE_DIR);
    ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileDocument document;
    ProfileTextError error;
    if (!readProfileText(text, document, error)) {
        fuzz::check(error.line >= 1 && !error.why.empty());
        return 0;
    }
    const std::string written = profileText(document);
    ProfileDocument back;
    fuzz::check(readProfileText(written, back, error));
    fuzz::check(sameDocument(document, back));
    fuzz::check(profileText(back) == written);
    return 0;
}
