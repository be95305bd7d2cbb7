#pragma once

// Shared fixture of the device-library tests: the test executable is the "program", so the
// library reads d.ini and writes log/ in the executable's own folder (build/tests/<name>/).
// Each test starts without d.ini and log/, and ends with the library released and its switches
// back to 0 before its simulated keyboard goes away.
#include "SimKeyboard.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class TactlinkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the simulated keyboard; fails the test when that is impossible.
    qxsim::SimKeyboard& startKeyboard(qxsim::SimKeyboardOptions options = {});
    qxsim::SimKeyboard& keyboard() { return *m_keyboard; }

    static std::filesystem::path programFolder();
    static std::filesystem::path logFolder() { return programFolder() / "log"; }
    /// Writes d.ini with section "sys" and the three switches.
    static void writeSettings(int log, int printf, int console);
    /// Writes d.ini with the given text.
    static void writeSettingsText(const std::string& text);
    /// The lines of log/<name>, each with its line break; empty when the file is missing.
    static std::vector<std::string> logLines(const std::string& name = "tactlink.log");
    /// The lines of log/<name> that contain text.
    static std::vector<std::string> logLinesWith(const std::string& text,
                                                 const std::string& name = "tactlink.log");

    /// The successful sends of keyboard 0 as raw byte strings.
    std::vector<std::vector<uint8_t>> sentBytes() const;

private:
    static void removeFiles();
    std::unique_ptr<qxsim::SimKeyboard> m_keyboard;
};

/// Milliseconds between two recorded reports.
long long millisBetween(const qxsim::RecordedReport& earlier, const qxsim::RecordedReport& later);
