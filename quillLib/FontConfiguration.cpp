/*
 * Runs fontconfig's FcInit on a thread of its own and returns that thread.
 */
#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace quillLib {

std::jthread loadFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

} // namespace quillLib
