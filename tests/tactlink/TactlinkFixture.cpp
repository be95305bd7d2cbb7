/*
 * Keeps each test isolated: d.ini and log/ beside the executable are removed before and after it,
 * and the simulated keyboard lives in a unique_ptr made on demand. Helpers write the settings
 * file, read log lines back, filter them and list recorded sends.
 */
#include "TactlinkFixture.h"

#include "tactlink/tactlink.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void TactlinkFixture::SetUp() {
    removeFiles();
}

void TactlinkFixture::TearDown() {
    // Release what the test left open, then let InitTactlink read the switches back to 0 (d.ini is
    // gone) so the next test starts silent, and release again.
    FreeTactlink();
    removeFiles();
    InitTactlink();
    FreeTactlink();
    // The keyboard is destroyed only after the library has released it; the final removeFiles
    // clears whatever that last InitTactlink and FreeTactlink pair left.
    m_keyboard.reset();
    removeFiles();
}

qxsim::SimKeyboard& TactlinkFixture::startKeyboard(qxsim::SimKeyboardOptions options) {
    m_keyboard = std::make_unique<qxsim::SimKeyboard>(std::move(options));
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function with a
    // value; the test is marked failed but the reference is still returned.
    EXPECT_TRUE(m_keyboard->start(&error)) << error;
    return *m_keyboard;
}

fs::path TactlinkFixture::programFolder() {
    // Resolves the running executable through /proc/self/exe; its folder is where the library
    // reads d.ini and writes log/.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void TactlinkFixture::writeSettings(int log, int printf, int console) {
    std::ostringstream text;
    text << "[sys]\nlog=" << log << "\nPrintf=" << printf << "\nConsole=" << console << "\n";
    writeSettingsText(text.str());
}

void TactlinkFixture::writeSettingsText(const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(programFolder() / "d.ini", std::ios::binary) << text;
}

std::vector<std::string> TactlinkFixture::logLines(const std::string& name) {
    std::ifstream file(logFolder() / name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // getline drops the break, so it is put back unless the read hit end of file, meaning the
        // last line had none; a missing file yields no lines.
        lines.push_back(file.eof() ? line : line + "\n");
    }
    return lines;
}

std::vector<std::string> TactlinkFixture::logLinesWith(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : logLines(name)) {
        if (line.find(text) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::vector<uint8_t>> TactlinkFixture::sentBytes() const {
    std::vector<std::vector<uint8_t>> out;
    // Needs startKeyboard to have run first, since m_keyboard is null until then.
    for (const qxsim::RecordedReport& report : m_keyboard->sentReports()) {
        out.push_back(report.bytes);
    }
    return out;
}

void TactlinkFixture::removeFiles() {
    std::error_code ec;
    // The error_code overloads make a missing file or folder no error.
    fs::remove(programFolder() / "d.ini", ec);
    fs::remove_all(logFolder(), ec);
}

long long millisBetween(const qxsim::RecordedReport& earlier, const qxsim::RecordedReport& later) {
    // duration_cast truncates, so 199.9 ms counts as 199.
    return std::chrono::duration_cast<std::chrono::milliseconds>(later.time - earlier.time).count();
}
