// Finding the keyboard, the transfer rules (padding to the declared length) and the one retry
// per call on a freshly opened device, against the simulated keyboard.
#include "MacroList.h"
#include "ReportBytes.h"
#include "TactlinkFixture.h"
#include "tactlink/tactlink.h"

#include <functional>
#include <gmock/gmock.h>

using qxsim::RecordedReport;
using qxsim::SimKeyboardOptions;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

namespace {

// Base for these tests: each starts the simulated keyboard with logging on and an initialised
// library, then inspects the keyboard's recorded transfers and the log.
class Transport : public TactlinkFixture {
protected:
    void startWith(SimKeyboardOptions options = {}) {
        // Log on, printf and console off, so the lines the tests search for go to tactlink.log.
        writeSettings(1, 0, 0);
        startKeyboard(std::move(options));
        // A failing ASSERT here leaves only startWith; the calling test still runs on.
        ASSERT_EQ(InitTactlink(), kOk);
    }
    /// The "usage:XXXX" endings of the "found hid path" lines, in order.
    static std::vector<std::string> foundUsages() {
        std::vector<std::string> usages;
        for (const std::string& line : logLinesWith("found hid path: ")) {
            // Keeps everything from "usage:" to the end, line break included, e.g. "usage:0001\n",
            // which is why the expected cases below end in \n.
            usages.push_back(line.substr(line.find("usage:")));
        }
        return usages;
    }
    /// Every send attempt, failed ones included.
    std::vector<RecordedReport> sendAttempts() {
        std::vector<RecordedReport> out;
        for (const RecordedReport& report : keyboard().reports()) {
            // Get-feature reads are left out; failed SetFeature attempts stay in, unlike
            // sentReports().
            if (report.kind == RecordedReport::Kind::SetFeature) {
                out.push_back(report);
            }
        }
        return out;
    }

    // The 600-byte colour table of OneRetryServesTheWholeCall.
    std::vector<uint8_t> bytes = ramp(600);
    // Six 123-byte macro blocks, the same shape callMacro passes.
    MacroList macros{{123, 123, 123, 123, 123, 123}};
};

/// Every export that talks to the keyboard, with its transfer message.
struct ExportCall {
    const char* name;
    std::function<int32_t(Transport&)> call;
    // Prefix each failed send attempt of this export logs, matched by SecondFailure.
    const char* failMessage;
};

// Each call builds its own input, so a test can repeat it; the Transport argument goes unused.
int32_t callKeySet(Transport&) {
    const std::vector<uint8_t> table = ramp(250);
    return KeySet(table.data(), 250);
}
int32_t callMacro(Transport&) {
    MacroList list({123, 123, 123, 123, 123, 123});
    return KeyMacroAndLight(list.first());
}
int32_t callGame(Transport&) {
    const std::vector<uint8_t> colours = ramp(384);
    return GameModeLight(colours.data(), 384);
}
int32_t callName(Transport&) {
    const std::vector<uint8_t> name = ramp(11);
    return SetBluetoothName(name.data(), 11);
}
int32_t callReserve(Transport&) {
    const std::vector<uint8_t> spare = ramp(4);
    return Reserve(spare.data(), 4);
}

// Parameter list for NoKeyboard and SecondFailure; test names come from name.
const ExportCall kSendingExports[] = {
    {"KeySet", callKeySet, "keyset send feature report error "},
    {"KeyMacroAndLight", callMacro, "keyMacro send feature report error "},
    {"GameModeLight", callGame, "gamemode send feature report error "},
    {"Reset", [](Transport&) { return Reset(); }, "reset send feature report error "},
    {"SetBluetoothName", callName, "setbluetoothname send feature report error "},
    {"Reserve", callReserve, "reserve send feature report error "},
};

// --- Choosing the collection -------------------------------------------------------------------

struct OrderCase {
    const char* name;
    SimKeyboardOptions options;
    // The usage endings logged when the first command searches, in order.
    std::vector<std::string> usagesForCommands;
    // The endings the read-back search adds after them.
    std::vector<std::string> usagesForReadBack;
};

class CollectionChoice : public Transport, public ::testing::WithParamInterface<OrderCase> {};

// Each export searches for its own collection, so the log accumulates both lists: with
// ReadBackFirst the command search passes usage 2 before finding usage 1, and the read finds usage
// 2 at once, adding one line.
TEST_P(CollectionChoice, CommandsUseUsage1AndTheReadBackUsage2) {
    startWith(GetParam().options);
    const std::vector<uint8_t> table = ramp(3);
    ASSERT_EQ(KeySet(table.data(), 3), kOk);
    EXPECT_EQ(foundUsages(), GetParam().usagesForCommands);

    std::vector<std::string> expected = GetParam().usagesForCommands;
    expected.insert(expected.end(), GetParam().usagesForReadBack.begin(), GetParam().usagesForReadBack.end());
    int32_t keys = 0;
    ASSERT_EQ(ReadKBKeyNum(&keys), kOk);
    EXPECT_EQ(keys, 0x68);
    EXPECT_EQ(foundUsages(), expected);

    const std::vector<RecordedReport> reports = keyboard().reports();
    // One transfer each, the 0x41 command and the 0x40 read; openCount 2 means each collection was
    // opened once.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, RecordedReport::Kind::SetFeature);
    EXPECT_EQ(reports[0].reportId, 0x41);
    EXPECT_EQ(reports[1].kind, RecordedReport::Kind::GetFeature);
    EXPECT_EQ(reports[1].reportId, 0x40);
    EXPECT_EQ(keyboard().openCount(), 2) << "one open per collection";
}

// Puts the usage-2 collection ahead of usage 1.
SimKeyboardOptions readBackFirst() {
    SimKeyboardOptions options;
    options.readBackFirst = true;
    return options;
}
// Puts a usage-3 collection ahead of the others.
SimKeyboardOptions withUsage3() {
    SimKeyboardOptions options;
    options.extraUsage3 = true;
    return options;
}

// In the Usage3 case the usage-3 collection is examined and logged on each search but never used.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, CollectionChoice,
    ::testing::Values(
        OrderCase{"CommandFirst", {}, {"usage:0001\n"}, {"usage:0001\n", "usage:0002\n"}},
        OrderCase{"ReadBackFirst", readBackFirst(), {"usage:0002\n", "usage:0001\n"}, {"usage:0002\n"}},
        OrderCase{"Usage3IsLoggedNotChosen",
                  withUsage3(),
                  {"usage:0003\n", "usage:0001\n"},
                  {"usage:0003\n", "usage:0001\n", "usage:0002\n"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Transport, LogsEachExaminedCollectionAndTheFeatureLength) {
    startWith();
    const std::vector<uint8_t> table = ramp(3);
    ASSERT_EQ(KeySet(table.data(), 3), kOk);
    const auto found = logLinesWith("found hid path: ");
    ASSERT_EQ(found.size(), 1u);
    // The thread id is padded to five characters plus one space, e.g. id 123 is followed by three
    // spaces.
    EXPECT_THAT(found[0], EndsWith(" INFO hid      " + std::to_string(gettid()) +
                                   std::string(5 - std::to_string(gettid()).size() + 1, ' ') +
                                   "found hid path: /dev/hidraw0 usage_page:FF00 usage:0001\n"));
    // One FeatureReport line: only the usage-1 collection was opened, declaring 256 bytes.
    EXPECT_THAT(logLinesWith("FeatureReport: "), ElementsAre(EndsWith("FeatureReport: 256\n")));
}

TEST_F(Transport, TheFirstOfTwoKeyboardsWinsAndTheSecondIsNotExamined) {
    SimKeyboardOptions two;
    two.keyboards = 2;
    startWith(two);
    const std::vector<uint8_t> table = ramp(3);
    ASSERT_EQ(KeySet(table.data(), 3), kOk);
    int32_t keys = 0;
    ASSERT_EQ(ReadKBKeyNum(&keys), kOk);

    // Only the first keyboard receives the report, and the second is never opened.
    EXPECT_EQ(keyboard().sentReports(0).size(), 1u);
    EXPECT_EQ(keyboard().openCount(1), 0);
    for (const std::string& line : logLinesWith("found hid path: ")) {
        EXPECT_THAT(line, ::testing::HasSubstr("/dev/hidraw0 "))
            << "entries after the chosen one are not logged";
    }
}

class NoKeyboard : public Transport, public ::testing::WithParamInterface<ExportCall> {};

// Without a keyboard no report is attempted, so none of the 200 ms waits comes due.
TEST_P(NoKeyboard, ReturnsDeviceNotFoundWithoutWaiting) {
    SimKeyboardOptions none;
    none.keyboards = 0;
    startWith(none);
    EXPECT_EQ(GetParam().call(*this), kDeviceNotFound);
    // sendAttempts() counts failed attempts too, so empty means no transfer was tried.
    EXPECT_TRUE(sendAttempts().empty());
    EXPECT_EQ(logLinesWith("can't not found keyboard").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Exports, NoKeyboard, ::testing::ValuesIn(kSendingExports),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Transport, ReadKBKeyNumWithoutKeyboardReturnsDeviceNotFound) {
    SimKeyboardOptions none;
    none.keyboards = 0;
    startWith(none);
    int32_t keys = 7;
    EXPECT_EQ(ReadKBKeyNum(&keys), kDeviceNotFound);
    // keys is written only on success; 7 checks it is left alone.
    EXPECT_EQ(keys, 7);
}

// --- The declared feature report length ---------------------------------------------------------

struct LengthCase {
    // The feature length the keyboard declares.
    int declared;
    // The size expected on the wire.
    size_t sent;
};

class DeclaredLength : public Transport, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DeclaredLength, ReportIsSentWith256BytesOrPaddedToALongerDeclaration) {
    SimKeyboardOptions options;
    options.featureReportLength = GetParam().declared;
    startWith(options);
    const std::vector<uint8_t> table = ramp(250);
    ASSERT_EQ(KeySet(table.data(), 250), kOk);
    int32_t keys = 0;
    ASSERT_EQ(ReadKBKeyNum(&keys), kOk);

    const auto sent = sentBytes();
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> expected = report256({0x41, 0x02, 0xFD}, table);
    // Worked: declared 64 still sends 256 bytes; 512 pads the 256-byte report with 256 zeros.
    expected.resize(GetParam().sent, 0);
    EXPECT_EQ(sent[0], expected);
    // Each collection logs its own declaration: the read-back one declares report 0x40 of 8 bytes.
    EXPECT_THAT(logLinesWith("FeatureReport: "),
                ElementsAre(EndsWith("FeatureReport: " + std::to_string(GetParam().declared) + "\n"),
                            EndsWith("FeatureReport: 8\n")));
}

INSTANTIATE_TEST_SUITE_P(Lengths, DeclaredLength,
                         ::testing::Values(LengthCase{64, 256}, LengthCase{256, 256}, LengthCase{512, 512}));

// --- One retry per call ----------------------------------------------------------------------------

TEST_F(Transport, AFailedSendIsRetriedOnAFreshlyOpenedDevice) {
    startWith();
    // Only the first send fails, with EIO; the library reopens and sends the same bytes again.
    keyboard().failSend(1, EIO);
    const std::vector<uint8_t> table = ramp(250);
    ASSERT_EQ(KeySet(table.data(), 250), kOk);

    const std::vector<RecordedReport> attempts = sendAttempts();
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].error, EIO);
    EXPECT_TRUE(attempts[1].ok());
    EXPECT_EQ(attempts[0].bytes, attempts[1].bytes);
    // A different openId shows the retry used a new open, not the failed handle.
    EXPECT_NE(attempts[0].openId, attempts[1].openId);
    EXPECT_GE(millisBetween(attempts[0], attempts[1]), 200) << "the retry waits again";
    EXPECT_THAT(
        logLinesWith("keyset send feature report error"),
        ElementsAre(EndsWith("keyset send feature report error ioctl (SFEATURE): Input/output error\n")));
}

class SecondFailure : public Transport, public ::testing::WithParamInterface<ExportCall> {};

TEST_P(SecondFailure, EndsTheCallWithSendFailedAndTheNextCallReopens) {
    startWith();
    // Two consecutive failures: the first send and its retry, using up the one retry the call has.
    keyboard().failNextSends(2, EPIPE);
    EXPECT_EQ(GetParam().call(*this), kSendFailed);
    EXPECT_EQ(sendAttempts().size(), 2u);
    EXPECT_EQ(logLinesWith(GetParam().failMessage).size(), 2u);
    EXPECT_THAT(logLinesWith(GetParam().failMessage), ::testing::Each(EndsWith("Broken pipe\n")));
    // The initial open plus the reopen for the retry.
    EXPECT_EQ(keyboard().openCount(), 2);

    // clearReports clears the records but openCount keeps counting, so the next call's reopen
    // makes 3.
    keyboard().clearReports();
    EXPECT_EQ(GetParam().call(*this), kOk);
    EXPECT_EQ(keyboard().openCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Exports, SecondFailure, ::testing::ValuesIn(kSendingExports),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Transport, OneRetryServesTheWholeCall) {
    // Three game-mode parts; the first fails and is retried, the third fails: the call ends.
    startWith();
    // Attempt 2 is the retry of part one and attempt 3 sends part two.
    keyboard().failSend(1);
    // Attempt 4 is part three; with the retry already used, the call ends there.
    keyboard().failSend(4);
    EXPECT_EQ(GameModeLight(bytes.data(), 600), kSendFailed);
    const std::vector<RecordedReport> attempts = sendAttempts();
    ASSERT_EQ(attempts.size(), 4u);
    // Byte 2 of the last attempt is 2, for the third game-mode part.
    EXPECT_EQ(attempts[3].bytes[2], 2);
    // Only the retried first part and the second reached the keyboard.
    EXPECT_EQ(keyboard().sentReports().size(), 2u);
}

TEST_F(Transport, AFailedMacroReportIsSentAgainBeforeTheNextOne) {
    startWith();
    // The second attempt fails: macro report 0x83 is resent before 0x85 goes out.
    keyboard().failSend(2);
    EXPECT_EQ(KeyMacroAndLight(macros.first()), kOk);
    std::vector<uint8_t> codes;
    for (const RecordedReport& attempt : sendAttempts()) {
        // bytes[1] holds each macro report's command code.
        codes.push_back(attempt.bytes[1]);
    }
    EXPECT_THAT(codes, ElementsAre(0x81, 0x83, 0x83, 0x85));
    EXPECT_EQ(keyboard().sentReports().size(), 3u);
}

TEST_F(Transport, AFailedReadIsRetriedOnce) {
    startWith();
    // First call: the read fails once and its retry succeeds.
    keyboard().failRead(1);
    int32_t keys = 0;
    EXPECT_EQ(ReadKBKeyNum(&keys), kOk);
    EXPECT_EQ(keys, 0x68);

    // Second call: the read and its retry both fail, so the call returns kReadFailed.
    keyboard().failNextReads(2);
    keys = 7;
    EXPECT_EQ(ReadKBKeyNum(&keys), kReadFailed);
    EXPECT_EQ(keys, 7) << "the caller's integer stays as it was";
    // Three failed reads in all, each logged with its ioctl error and its errno line.
    EXPECT_EQ(logLinesWith("get feature report error ioctl (GFEATURE): Input/output error").size(), 3u);
    EXPECT_EQ(logLinesWith("DeviceIoControl " + std::to_string(EIO)).size(), 3u);
    // The first open plus one reopen for each retry makes three.
    EXPECT_EQ(keyboard().openCount(), 3);
}

} // namespace
