#pragma once

#include "TempFolder.h"
#include "core/logger/CLogger.h"

#include <ctime>
#include <string>

namespace qxtest {

/// A program log in a temporary folder whose clock stands still at 2024-03-05 14:07:09 local
/// time, so tests can compare whole log files byte for byte.
class PinnedLog {
public:
    PinnedLog() : m_log(m_temp.path() / "log", "pinned.log", &pinnedClock) {}

    LOGGER::CLogger& log() { return m_log; }
    std::string text() const { return qx::test::readText(m_log.path()); }
    void clear() { std::filesystem::remove(m_log.path()); }

    static std::string debug(const std::string& message) {
        return "[ DEBUG ]" + std::string(kStamp) + message;
    }
    static std::string info(const std::string& message) {
        return "[  INFO ]" + std::string(kStamp) + message;
    }
    /// What the log's hex dump shows for `count` zero bytes.
    static std::string zeros(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += "00 ";
        }
        return text;
    }
    /// A hex dump line: the label, two capital hex digits and a blank per byte, a blank, CR LF.
    static std::string hexLine(const std::string& label, const uint8_t* bytes, std::size_t count) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text = label;
        for (std::size_t i = 0; i < count; ++i) {
            text += kDigits[bytes[i] >> 4];
            text += kDigits[bytes[i] & 0x0F];
            text += ' ';
        }
        return info(text + " \r\n");
    }

private:
    static constexpr const char* kStamp = "2024-03-05 14:07:09 ";

    static std::time_t pinnedClock() {
        std::tm parts{};
        parts.tm_year = 2024 - 1900;
        parts.tm_mon = 2;
        parts.tm_mday = 5;
        parts.tm_hour = 14;
        parts.tm_min = 7;
        parts.tm_sec = 9;
        parts.tm_isdst = -1;
        return std::mktime(&parts);
    }

    qx::test::TempFolder m_temp{"log"};
    LOGGER::CLogger m_log;
};

} // namespace qxtest
