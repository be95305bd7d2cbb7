#pragma once

#include "CommandRunner.h"

/// GameModeLight's reports: 0x41, 0x04, part flag, then the next 253 bytes of the colour string.
/// The flag is 0 when the string fits one report, else 1 for the first part and 2 for the others.
class GamePartSequence : public ReportSequence {
public:
    static constexpr size_t kPartLength = 253;

    GamePartSequence(const uint8_t* data, size_t length)
        : m_data(data), m_length(length), m_several(length > kPartLength) {}

    bool finished() const override { return m_offset >= m_length; }
    bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) override;

private:
    const uint8_t* m_data;
    size_t m_length;
    bool m_several;
    size_t m_offset = 0;
};
