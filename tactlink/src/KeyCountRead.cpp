/*
 * Reads the read-back feature report into a zeroed buffer and hands byte 1 to the caller.
 */
#include "KeyCountRead.h"

bool KeyCountRead::transfer(HidTransport& hid, HidCollection& device, ReportBuffer& in) {
    in.fill(0);
    in[0] = HidTransport::kReadBackReportId;
    if (hid.readFeature(device, in.data()) <= 0) {
        return false;
    }
    *m_keyCount = in[1];
    m_read = true;
    return true;
}
