// The udev rule the install puts in place: without it the keyboard's hidraw nodes belong to root
// and the program cannot open them. udev compares text exactly, so the rule must name the
// keyboard's USB IDs as the kernel writes them in sysfs (four lower-case hex digits:
// idVendor "1a86", idProduct "0009"), match on "==" and add the "uaccess" tag that
// systemd-logind turns into access for the user at the seat.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRuleFile = "packaging/70-qxkeyboard.rules";

/// The rule's lines that are not comments or blank.
std::vector<std::string> ruleLines() {
    std::ifstream in(fs::path(std::getenv("QX_TEST_SOURCE_DIR")) / kRuleFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

/// "KEY{attr}" -> "op value" for each key of a rule line.
std::map<std::string, std::string> keysOf(const std::string& line) {
    static const std::regex key(R"re(\s*([A-Z]+(?:\{[^}]*\})?)\s*(==|!=|\+=|:=|=)\s*"([^"]*)"\s*(,|$))re");
    std::map<std::string, std::string> keys;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), key); it != std::sregex_iterator(); ++it) {
        keys[(*it)[1].str()] = (*it)[2].str() + " " + (*it)[3].str();
    }
    return keys;
}

TEST(UdevRule, GivesTheSeatUserTheKeyboardsHidrawNodes) {
    ASSERT_TRUE(fs::exists(fs::path(std::getenv("QX_TEST_SOURCE_DIR")) / kRuleFile));
    const std::vector<std::string> lines = ruleLines();
    ASSERT_EQ(lines.size(), 1u) << "one rule";
    const auto keys = keysOf(lines[0]);
    const std::map<std::string, std::string> expected = {
        {"SUBSYSTEM", "== hidraw"},
        {"ATTRS{idVendor}", "== 1a86"},
        {"ATTRS{idProduct}", "== 0009"},
        {"TAG", "+= uaccess"},
    };
    EXPECT_EQ(keys, expected) << lines[0];
}

TEST(UdevRule, ComesBeforeTheSeatRulesThatActOnTheTag) {
    // logind's 73-seat-late.rules applies "uaccess" to devices tagged before it runs; udev reads
    // the rule files in the order of their names.
    EXPECT_LT(kRuleFile.filename().string(), std::string("73-seat-late.rules"));
}

} // namespace
