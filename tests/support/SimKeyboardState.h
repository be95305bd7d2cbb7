#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxsim {

/// What the simulated keyboard holds after the command reports it received (report ID 0x41),
/// decoded the way the keyboard reads them. Starts empty (all zero), as after a factory reset.
struct SimKeyboardState {
    static constexpr size_t kMacroSlots = 5;
    static constexpr size_t kBlockLength = 123; ///< payload of one half-report of command 0x81..

    /// Payload of the last key-assignment report (0x02); its length comes from byte 2 (= n + 3).
    std::vector<uint8_t> keyTable;
    /// Bytes 3..125 of the last half-report with code 0x81 + slot (macro slots 1..5).
    std::array<std::array<uint8_t, kBlockLength>, kMacroSlots> macroSlots{};
    /// Byte 2 (block length + 3) of those half-reports; 0 while a slot was never written.
    std::array<uint8_t, kMacroSlots> macroSlotLengthBytes{};
    /// First four bytes of the last half-report with code 0x01 (mode, speed, brightness, colour).
    std::array<uint8_t, 4> lightBlock{};
    /// Byte 2 of that half-report; 0 while it was never written.
    uint8_t lightLengthByte = 0;
    /// The game-mode colours (0x04): part flag 0 or 1 starts the string, flag 2 appends to it.
    /// Each part adds 253 bytes (the report does not carry the length, so the last part's zero
    /// padding is included): 384 colour bytes read back as 506.
    std::vector<uint8_t> gameColours;
    /// Part flags of the game-mode reports since the string was last started.
    std::vector<uint8_t> gameColourFlags;
    /// Payload of the last Bluetooth-name report (0x05); its length comes from byte 2.
    std::vector<uint8_t> bluetoothName;
    /// Payload of the last spare report (0x06); its length comes from byte 2.
    std::vector<uint8_t> reservePayload;
    /// Number of factory resets (0x03) received; a reset clears everything above.
    int resetCount = 0;
    /// Half-report codes the keyboard does not know (e.g. 0x86, 0x87 from lists of more than
    /// six nodes), in the order received.
    std::vector<uint8_t> unknownBlockCodes;
    /// Reports with an unknown command code or a report ID other than 0x41.
    int unknownReports = 0;

    /// Decodes one feature report as sent by the host (byte 0 = report ID).
    void apply(const std::vector<uint8_t>& report);

private:
    void applyHalf(const uint8_t* half);
    void factoryReset();
};

} // namespace qxsim
