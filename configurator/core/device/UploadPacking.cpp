/*
 * Turns one profile record and its macros into the fixed-size byte arrays the device library
 * sends: key assignments as byte pairs, lighting as four bytes, each macro slot as a three-byte
 * header followed by three-byte key steps, and game-mode colours as byte triples. Each function
 * fills its own block and shares no state with the others.
 */
#include "core/device/UploadPacking.h"

#include "core/profile/LightModeList.h"

namespace qx {

KeyBlock packKeyBlock(const ProfileConfig& profile) {
    // Ties the key array's byte size to the block size, so each key takes exactly two bytes.
    static_assert(sizeof(profile.keys) == kKeyBlockSize);
    KeyBlock block{};
    for (std::size_t key = 0; key < profile.keys.size(); ++key) {
        // Low byte first: 0x1234 becomes 0x34 then 0x12.
        block[2 * key] = static_cast<std::uint8_t>(profile.keys[key] & 0xFF);
        block[2 * key + 1] = static_cast<std::uint8_t>(profile.keys[key] >> 8);
    }
    return block;
}

std::uint8_t speedCode(std::int32_t speed) {
    // 1→4, 2→3, 3→2, 4→1.
    return speed >= 1 && speed <= 4 ? static_cast<std::uint8_t>(5 - speed) : std::uint8_t{1};
}

LightBlock packLightBlock(const LightSettings& light) {
    if (light.gameMode != 0) {
        // In game mode the lighting record's values are not consulted.
        return {0x13, 0xFF, 0xFF, 0xFF};
    }
    const LightInEffect sent = lightInEffect(light);
    return {sent.row->mode, sent.brightness, speedCode(sent.speed), sent.colorIndex};
}

int packSlotSteps(const Macro& macro, SlotBlock& block) {
    std::uint32_t delay = 0;
    int steps = 0;
    for (const MacroEvent& event : macro.events) {
        // Once the step limit is reached, every later event, delays included, is ignored.
        if (steps == kMacroMaxKeyEvents) {
            break;
        }
        if (event.isDelay()) {
            delay += event.delay();
            continue;
        }
        // Delays of 100 and 40000 add up to 40100 (0x9CA4), which the mask turns into 0x1CA4
        // (7332).
        const std::uint32_t stepDelay = delay & kStepDelayMask;
        // Step k starts at byte 3 + 3k, e.g. step 2 fills bytes 9..11.
        std::uint8_t* step = block.data() + 3 + 3 * steps;
        step[0] = event.usage;
        // The press flag takes the top bit; the delay's upper seven bits sit below it.
        step[1] = static_cast<std::uint8_t>((event.pressed() ? 0x80 : 0x00) | (stepDelay >> 8));
        step[2] = static_cast<std::uint8_t>(stepDelay & 0xFF);
        delay = 0;
        ++steps;
    }
    return steps;
}

void packSlotHeader(const Macro& macro, SlotBlock& block) {
    block[0] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(macro.loopMode) & 0xFF);
    block[1] = static_cast<std::uint8_t>(macro.loopCount >> 8);
    block[2] = static_cast<std::uint8_t>(macro.loopCount & 0xFF);
}

GameColourBlock packGameColours(const ProfileConfig& profile) {
    GameColourBlock block{};
    for (std::size_t key = 0; key < profile.keyColors.size(); ++key) {
        const std::uint32_t colour = profile.keyColors[key];
        // Colour 0x00112233 becomes 0x33, 0x22, 0x11.
        block[3 * key] = static_cast<std::uint8_t>(colour & 0xFF);
        block[3 * key + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
        block[3 * key + 2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    }
    return block;
}

} // namespace qx
