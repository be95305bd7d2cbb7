#pragma once

#include "PinnedLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

/// The program log a successful upload writes, built from the bytes the test expects to be
/// handed to the library, so a test can compare the whole log at once.
class ExpectedUploadLog {
public:
    using Bytes = std::vector<uint8_t>;

    ExpectedUploadLog(const Bytes& keyBlock, int lampMode, int brightness, int speed) {
        m_text = PinnedLog::debug(" : qx_keyboard_config_updata start \n\r\n") +
                PinnedLog::hexLine("KeySet:", keyBlock.data(), keyBlock.size()) +
                PinnedLog::debug(" : lampMode:" + std::to_string(lampMode) + "\n\r\n") +
                PinnedLog::debug(" : brightness:" + std::to_string(brightness) + "\n\r\n") +
                PinnedLog::debug(" : speed:" + std::to_string(speed) + "\n\r\n");
    }

    /// A slot with a macro file: `slotBlock` is its whole 123-byte block.
    void slot(int index, int loopMode, int loopCount, const Bytes& slotBlock) {
        const std::string stars = "**************************************";
        m_text += PinnedLog::debug(" : " + stars + std::to_string(index) + stars + "\n\r\n") +
                 PinnedLog::debug(" : index:" + std::to_string(index + 1) + "\n\r\n") +
                 PinnedLog::debug(" : number:" + hex(129 + index) + "\n\r\n") +
                 PinnedLog::debug(" : mode:" + std::to_string(loopMode) + "\n\r\n") +
                 PinnedLog::debug(" : cont:" + std::to_string(loopCount) + "\n\r\n") +
                 PinnedLog::debug(" : number_of_events:40\n\r\n") +
                 PinnedLog::hexLine("events:", slotBlock.data() + 3, 120);
    }

    /// The six nodes as sent, then the game colours when there are any, then the end.
    std::string finish(const std::vector<Bytes>& nodes, const Bytes& gameColours = {}) const {
        std::string text = m_text + PinnedLog::debug(" : KeyMacroAndLight->data \r\n");
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            text += PinnedLog::debug(" : index:" + std::to_string(i) + " len:123\r\n") +
                    PinnedLog::hexLine("newTmp->data:", nodes[i].data(), nodes[i].size());
        }
        if (!gameColours.empty()) {
            text += PinnedLog::hexLine("gameRGB:", gameColours.data(), gameColours.size());
        }
        return text + PinnedLog::debug(" : qx_keyboard_config_updata success \n\r\n");
    }

private:
    static std::string hex(int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }

    std::string m_text;
};

} // namespace qxtest
