/*
 * Sends the prepared frames in order; m_next advances only on success, so a retry resends the same
 * frame.
 */
#include "ReportFrames.h"

bool FrameSequence::transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) {
    report = m_frames[m_next];
    if (hid.sendFeature(device, report.data()) <= 0) {
        return false;
    }
    ++m_next;
    return true;
}
