#pragma once

#include "CommandRunner.h"

/// Reads feature report 0x40 from the read-back collection and stores its byte 1, the
/// keyboard's key count, through the caller's pointer once the read succeeds.
class KeyCountRead : public ReportSequence {
public:
    explicit KeyCountRead(int32_t* keyCount) : m_keyCount(keyCount) {}

    bool finished() const override { return m_read; }
    bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& in) override;

private:
    int32_t* m_keyCount;
    bool m_read = false;
};
