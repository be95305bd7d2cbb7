#pragma once

// One program per user: a second start hands over to the running one — it asks it, over the
// session bus, to show its window (passing the launcher's XDG_ACTIVATION_TOKEN, so a Wayland
// compositor lets it come to the front) — and ends with 0. A lock in the user's runtime folder
// keeps it to one also where there is no session bus, and settles two starts at the same moment.

#include "core/macro/UniqueFd.h"

#include <QString>

namespace qx {

class BusKeyboard;

class SingleInstance {
public:
    /// True when this user's program already runs: it was asked to show its window (or, without
    /// a bus, told on stderr), and this start is to end with 0. Otherwise the runtime lock is this
    /// program's from now on.
    bool handedOver();
    /// Puts `keyboard` on the session bus under the program's name. False when another program
    /// took the name first: it was asked to show its window instead. True also without a bus.
    bool claim(BusKeyboard& keyboard);

    /// The runtime folder's lock file.
    static QString lockFile();

private:
    bool takeRuntimeLock();

    /// Holds the runtime lock while the program runs.
    UniqueFd m_lock;
};

} // namespace qx
