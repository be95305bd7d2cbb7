// InitTactlink and FreeTactlink: the library's settings, log and HID support.
#include "CTtxAutoLock.h"
#include "LibraryState.h"
#include "tactlink/tactlink.h"

int32_t InitTactlink(void) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    return state.initialize();
}

int32_t FreeTactlink(void) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    state.release();
    return kOk;
}
