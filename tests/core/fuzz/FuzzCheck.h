#pragma once

#include <cstdlib>

namespace qx::fuzz {

/// Stops the run when an invariant does not hold.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace qx::fuzz
