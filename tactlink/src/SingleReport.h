#pragma once

#include "CommandRunner.h"

/// A command of one report: 0x41, command code, length byte, then the payload.
class SingleReport : public ReportSequence {
public:
    SingleReport(uint8_t code, uint8_t lengthByte, const uint8_t* payload, size_t payloadLength)
        : m_code(code), m_lengthByte(lengthByte), m_payload(payload), m_payloadLength(payloadLength) {}

    bool finished() const override { return m_sent; }
    bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) override;

private:
    uint8_t m_code;
    uint8_t m_lengthByte;
    const uint8_t* m_payload;
    size_t m_payloadLength;
    bool m_sent = false;
};
