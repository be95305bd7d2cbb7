// The bytes every export puts on the wire, checked at the simulated keyboard, and the keyboard
// state they produce. Each report with a payload costs the library's 200 ms wait.
#include "MacroList.h"
#include "ReportBytes.h"
#include "TactlinkFixture.h"
#include "tactlink/tactlink.h"

#include <functional>
#include <gmock/gmock.h>

using qxsim::RecordedReport;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Fixture for the command exports. Each test starts with the log file on, the simulated keyboard
// running and the library initialised, so refusals can be counted in the log and reports reach the
// keyboard.
class CommandReports : public TactlinkFixture {
protected:
    void SetUp() override {
        TactlinkFixture::SetUp();
        // Switches are log, Printf and Console, in that order. Only the log file is turned on, so
        // logLinesWith can find the library's messages. d.ini must exist before InitTactlink,
        // which is where it is read.
        writeSettings(1, 0, 0);
        startKeyboard();
        ASSERT_EQ(InitTactlink(), kOk);
    }
    // 253 bytes is the longest payload KeySet accepts, since 254 is refused below. Shorter cases
    // take leading slices of it, and the refusal cases pass it as their valid pointer.
    std::vector<uint8_t> payload = ramp(253);
};

// --- KeySet ---------------------------------------------------------------------------------

struct KeySetCase {
    int len;
    // Third header byte: the payload length plus three, held in one byte.
    uint8_t lengthByte;
};

class KeySetReport : public CommandReports, public ::testing::WithParamInterface<KeySetCase> {};

// One 256-byte report 0x41 with command 2, the table right after the three header bytes. The
// keyboard's key table then equals the table sent.
TEST_P(KeySetReport, SendsCommand2WithLengthPlusThree) {
    const std::vector<uint8_t> table(payload.begin(), payload.begin() + GetParam().len);
    ASSERT_EQ(KeySet(table.data(), GetParam().len), kOk);
    EXPECT_THAT(sentBytes(), ElementsAre(report256({0x41, 0x02, GetParam().lengthByte}, table)));
    EXPECT_EQ(keyboard().state().keyTable, table);
}

// Worked lengths: 1 + 3 = 4 gives 0x04, 250 + 3 = 253 gives 0xFD, and 253 + 3 = 256 wraps in one
// byte to 0x00.
INSTANTIATE_TEST_SUITE_P(Lengths, KeySetReport,
                         ::testing::Values(KeySetCase{1, 0x04}, KeySetCase{250, 0xFD},
                                           KeySetCase{253, 0x00}));

// --- Bad arguments -------------------------------------------------------------------------

struct RefusalCase {
    const char* call;
    // run receives the fixture's valid 253-byte payload, so a case named with "data" can fail on
    // its length alone.
    std::function<int32_t(const uint8_t* payload)> run;
    const char* logged;
};

// Every export with a payload refuses a null pointer or a length the report cannot carry, logs
// why, and never opens or touches the keyboard.
TEST_F(CommandReports, BadArgumentsAreRefusedWithoutTouchingTheDevice) {
    // A null count pointer, captured by value so the lambda can hand it to ReadKBKeyNum.
    int32_t* noCount = nullptr;
    // Each length case sits just past a limit. KeySet refuses 0, 254 and negatives.
    // SetBluetoothName and Reserve refuse 254 and negatives but accept 0 (see
    // SendsAnEmptyPayload). GameModeLight refuses 0 and negatives. Each message reads "param is
    // null" whatever the fault.
    const RefusalCase cases[] = {
        {"KeySet(null, 10)", [](const uint8_t*) { return KeySet(nullptr, 10); }, "keyset param is null"},
        {"KeySet(data, 0)", [](const uint8_t* p) { return KeySet(p, 0); }, "keyset param is null"},
        {"KeySet(data, 254)", [](const uint8_t* p) { return KeySet(p, 254); }, "keyset param is null"},
        {"KeySet(data, -1)", [](const uint8_t* p) { return KeySet(p, -1); }, "keyset param is null"},
        {"SetBluetoothName(null, 5)", [](const uint8_t*) { return SetBluetoothName(nullptr, 5); },
         "setbluetoothname param is null"},
        {"SetBluetoothName(data, 254)", [](const uint8_t* p) { return SetBluetoothName(p, 254); },
         "setbluetoothname param is null"},
        {"SetBluetoothName(data, -1)", [](const uint8_t* p) { return SetBluetoothName(p, -1); },
         "setbluetoothname param is null"},
        {"Reserve(null, 5)", [](const uint8_t*) { return Reserve(nullptr, 5); }, "reserve param is null"},
        {"Reserve(data, 254)", [](const uint8_t* p) { return Reserve(p, 254); }, "reserve param is null"},
        {"Reserve(data, -1)", [](const uint8_t* p) { return Reserve(p, -1); }, "reserve param is null"},
        {"ReadKBKeyNum(null)", [noCount](const uint8_t*) { return ReadKBKeyNum(noCount); },
         "readkbkeynum param is null"},
        {"GameModeLight(null, 384)", [](const uint8_t*) { return GameModeLight(nullptr, 384); },
         "gamemodelight param is null"},
        {"GameModeLight(data, 0)", [](const uint8_t* p) { return GameModeLight(p, 0); },
         "gamemodelight param is null"},
        {"GameModeLight(data, -5)", [](const uint8_t* p) { return GameModeLight(p, -5); },
         "gamemodelight param is null"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.call);
        // The log keeps lines from earlier cases that share a message. The count is therefore
        // taken before each call and must grow by exactly one.
        const std::size_t loggedBefore = logLinesWith(c.logged).size();
        EXPECT_EQ(c.run(payload.data()), kBadParam);
        EXPECT_EQ(logLinesWith(c.logged).size(), loggedBefore + 1);
    }
    // Checked once after all cases: no report of any kind was recorded and the device was never
    // opened, although the library is initialised.
    EXPECT_THAT(keyboard().reports(), IsEmpty());
    EXPECT_EQ(keyboard().openCount(), 0);
}

// --- Reset, SetBluetoothName, Reserve --------------------------------------------------------

// Reset goes out on its first transfer or, when that fails, on the retry. That it skips the
// 200 ms wait of the other commands is timed by `make bench` (BM_Reset, BM_ResetRetried).
TEST_F(CommandReports, ResetSendsCommand3OnItsFirstTransferOrTheRetry) {
    const struct {
        const char* name;
        int failedTransfers;
    } cases[] = {{"first transfer", 0}, {"retried after a failed transfer", 1}};
    // This first Reset also counts as a reset on the keyboard, which is why the running count
    // starts at 1.
    ASSERT_EQ(Reset(), kOk); // opens the device
    int resets = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the reports of the opening Reset and of the previous case, so sentBytes sees only
        // this call.
        keyboard().clearReports();
        keyboard().failNextSends(c.failedTransfers);
        ASSERT_EQ(Reset(), kOk);
        // Either way exactly one report is among the sent bytes: header 0x41 0x03 0x00 and no
        // payload. The keyboard's reset count then reads 2, then 3.
        EXPECT_THAT(sentBytes(), ElementsAre(report256({0x41, 0x03, 0x00})));
        EXPECT_EQ(keyboard().state().resetCount, ++resets);
    }
}

// One row per export that sends a payload under its own command code. decoded points at the
// SimKeyboardState field where the keyboard keeps what it received.
struct NamedPayloadCase {
    const char* name;
    int32_t (*send)(const uint8_t*, int32_t);
    uint8_t code;
    std::vector<uint8_t> qxsim::SimKeyboardState::*decoded;
};

class NamedPayload : public CommandReports, public ::testing::WithParamInterface<NamedPayloadCase> {};

TEST_P(NamedPayload, SendsTheBytesWithTheirOwnLength) {
    const std::vector<uint8_t> name = {'Q', 'X', 'K', 'B', 'D', 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetParam().send(name.data(), 11), kOk);
    // Unlike KeySet, the length byte is the payload length itself: 11 bytes give 0x0B, not 0x0E.
    EXPECT_THAT(sentBytes(), ElementsAre(report256({0x41, GetParam().code, 0x0B}, name)));
    EXPECT_EQ(keyboard().state().*GetParam().decoded, name);
}

TEST_P(NamedPayload, SendsAnEmptyPayload) {
    // A null pointer with length zero is accepted and sends only the header, with length 0x00.
    ASSERT_EQ(GetParam().send(nullptr, 0), kOk);
    EXPECT_THAT(sentBytes(), ElementsAre(report256({0x41, GetParam().code, 0x00})));
}

INSTANTIATE_TEST_SUITE_P(Exports, NamedPayload,
                         ::testing::Values(NamedPayloadCase{"SetBluetoothName", SetBluetoothName, 0x05,
                                                            &qxsim::SimKeyboardState::bluetoothName},
                                           NamedPayloadCase{"Reserve", Reserve, 0x06,
                                                            &qxsim::SimKeyboardState::reservePayload}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- ReadKBKeyNum ----------------------------------------------------------------------------

TEST_F(CommandReports, ReadKBKeyNumStoresByteOneUnsigned) {
    // 0xFF shows the byte is read unsigned: it must come back as 255, not -1.
    for (const uint8_t count : {uint8_t{0x68}, uint8_t{0xFF}}) {
        // The reply starts with report ID 0x40 and carries the key count in byte one. Six more
        // bytes fill the 8-byte report.
        keyboard().setReadReply({0x40, count, 1, 2, 3, 4, 5, 6});
        int32_t keys = -1;
        ASSERT_EQ(ReadKBKeyNum(&keys), kOk);
        EXPECT_EQ(keys, count);
    }
    const std::vector<RecordedReport> reads = keyboard().reports();
    // Each call is exactly one GetFeature of report 0x40 asking for 8 bytes, with nothing sent.
    ASSERT_EQ(reads.size(), 2u);
    for (const RecordedReport& read : reads) {
        EXPECT_EQ(read.kind, RecordedReport::Kind::GetFeature);
        EXPECT_EQ(read.reportId, 0x40);
        EXPECT_EQ(read.requestedLength, 8u);
    }
}

// --- KeyMacroAndLight ------------------------------------------------------------------------

TEST_F(CommandReports, SixMacroNodesGoOutAsThreeReportsTwoBlocksEach) {
    // Six nodes of 123 bytes, the longest a node may be: 124 is refused below.
    MacroList list({123, 123, 123, 123, 123, 123});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(KeyMacroAndLight(list.first()), kOk);

    std::vector<std::vector<uint8_t>> expected;
    // Codes per report for its first and second half. Nodes one to five go out as 0x81 to 0x85,
    // and the sixth as 0x01.
    const uint8_t codes[3][2] = {{0x81, 0x82}, {0x83, 0x84}, {0x85, 0x01}};
    for (size_t r = 0; r < 3; ++r) {
        std::vector<uint8_t> report(256, 0);
        // Each 256-byte report holds two blocks, at offsets 0 and 128. Each block has the header
        // 0x41, its code, and 0x7E = 123 + 3.
        putBlock(report, 0, {0x41, codes[r][0], 0x7E}, list.block(2 * r));
        putBlock(report, 128, {0x41, codes[r][1], 0x7E}, list.block(2 * r + 1));
        expected.push_back(report);
    }
    EXPECT_EQ(sentBytes(), expected);

    const qxsim::SimKeyboardState state = keyboard().state();
    // The keyboard stores the first five nodes in macro slots 0 to 4 and the sixth in its light
    // block.
    for (size_t slot = 0; slot < 5; ++slot) {
        EXPECT_TRUE(
            std::equal(list.block(slot).begin(), list.block(slot).end(), state.macroSlots[slot].begin()))
            << "slot " << slot;
    }
    EXPECT_TRUE(std::equal(state.lightBlock.begin(), state.lightBlock.end(), list.block(5).begin()));

    // 200 ms before each of the three reports.
    const std::vector<RecordedReport> sent = keyboard().sentReports();
    ASSERT_EQ(sent.size(), 3u);
    // The first report waits 200 ms after the call starts, and each later one 200 ms after the one
    // before, so the call lasts at least 600 ms.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(sent[0].time - start).count(), 200);
    EXPECT_GE(millisBetween(sent[0], sent[1]), 200);
    EXPECT_GE(millisBetween(sent[1], sent[2]), 200);
}

struct MacroCountCase {
    std::vector<int> lengths;
    std::vector<std::pair<uint8_t, uint8_t>> codes; ///< per report: first and second half
};

class MacroNodeCount : public CommandReports, public ::testing::WithParamInterface<MacroCountCase> {};

// Report r carries nodes 2r and 2r + 1. Each header's third byte is the node length plus three,
// e.g. 10 + 3 = 13 for the first node of the eight-node list.
TEST_P(MacroNodeCount, PairsNodesAndLeavesAnUnpairedLastNodeOut) {
    MacroList list(GetParam().lengths);
    ASSERT_EQ(KeyMacroAndLight(list.first()), kOk);
    const auto sent = sentBytes();
    // One report per pair of nodes, so an unpaired last node adds no report.
    ASSERT_EQ(sent.size(), GetParam().codes.size());
    for (size_t r = 0; r < sent.size(); ++r) {
        std::vector<uint8_t> expected(256, 0);
        putBlock(expected, 0,
                 {0x41, GetParam().codes[r].first, static_cast<uint8_t>(list.block(2 * r).size() + 3)},
                 list.block(2 * r));
        putBlock(expected, 128,
                 {0x41, GetParam().codes[r].second, static_cast<uint8_t>(list.block(2 * r + 1).size() + 3)},
                 list.block(2 * r + 1));
        EXPECT_EQ(sent[r], expected) << "report " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, MacroNodeCount,
                         ::testing::Values(
                             // Seven nodes: the seventh has no partner and is not sent.
                             MacroCountCase{{123, 123, 123, 123, 123, 123, 123},
                                            {{0x81, 0x82}, {0x83, 0x84}, {0x85, 0x01}}},
                             // Eight short nodes: a fourth report with 0x87 and 0x01.
                             MacroCountCase{{10, 20, 30, 40, 50, 4, 1, 123},
                                            {{0x81, 0x82}, {0x83, 0x84}, {0x85, 0x01}, {0x87, 0x01}}}));

struct MacroRejectCase {
    const char* name;
    std::vector<int> lengths; ///< empty: no list at all
    int nullDataAt;           ///< node whose data is cleared, or -1
    // Expected return value of KeyMacroAndLight.
    int32_t result;
    const char* message;
};

class MacroReject : public CommandReports, public ::testing::WithParamInterface<MacroRejectCase> {};

// Every refusal happens before any transfer and writes exactly one log line.
TEST_P(MacroReject, RefusesBeforeSendingAnything) {
    MacroList list(GetParam().lengths);
    if (GetParam().nullDataAt >= 0) {
        list.node(static_cast<size_t>(GetParam().nullDataAt)).data = nullptr;
    }
    EXPECT_EQ(KeyMacroAndLight(list.first()), GetParam().result);
    EXPECT_THAT(keyboard().reports(), IsEmpty());
    EXPECT_EQ(logLinesWith(GetParam().message).size(), 1u);
}

// A missing list, or a first node without data, gives kBadParam with "param is null". A first node
// of 124 bytes gives kBadMacroList with invalid1. Lists of one or five nodes, a third node without
// data and a fourth node of 124 bytes all give kBadMacroList with invalid2.
INSTANTIATE_TEST_SUITE_P(
    Lists, MacroReject,
    ::testing::Values(
        MacroRejectCase{"NoList", {}, -1, kBadParam, "keymacro param is null"},
        MacroRejectCase{
            "FirstWithoutData", {123, 123, 123, 123, 123, 123}, 0, kBadParam, "keymacro param is null"},
        MacroRejectCase{
            "FirstTooLong", {124, 123, 123, 123, 123, 123}, -1, kBadMacroList, "keymacro param invalid1"},
        MacroRejectCase{"OneNode", {123}, -1, kBadMacroList, "keymacro param invalid2"},
        MacroRejectCase{"FiveNodes", {123, 123, 123, 123, 123}, -1, kBadMacroList, "keymacro param invalid2"},
        MacroRejectCase{
            "ThirdWithoutData", {123, 123, 123, 123, 123, 123}, 2, kBadMacroList, "keymacro param invalid2"},
        MacroRejectCase{
            "FourthTooLong", {123, 123, 123, 124, 123, 123}, -1, kBadMacroList, "keymacro param invalid2"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CommandReports, AListEndsAtItsFirstUnacceptableNodeAfterSixGoodOnes) {
    // Eight nodes: six acceptable, a seventh of 500 bytes, an eighth that is fine again. Only the
    // leading six are used; the long node is never read past its limit.
    MacroList list({123, 123, 123, 123, 123, 123, 500, 123});
    ASSERT_EQ(KeyMacroAndLight(list.first()), kOk);
    const auto sent = sentBytes();
    ASSERT_EQ(sent.size(), 3u);
    // Byte 1 of the third report is 0x85 and byte 129 is 0x01, as for a list of exactly six nodes.
    // No fourth report follows.
    EXPECT_EQ(sent[2][1], 0x85);
    EXPECT_EQ(sent[2][129], 0x01);
}

// --- GameModeLight ---------------------------------------------------------------------------

struct GameCase {
    int len;
    std::vector<uint8_t> flags;
};

class GameModeReport : public CommandReports, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameModeReport, CutsTheColoursIntoPartsOf253Bytes) {
    const std::vector<uint8_t> colours = ramp(static_cast<size_t>(GetParam().len), 7);
    ASSERT_EQ(GameModeLight(colours.data(), GetParam().len), kOk);

    std::vector<std::vector<uint8_t>> expected;
    for (size_t i = 0; i < GetParam().flags.size(); ++i) {
        // Part i covers bytes 253·i up to 253·(i+1), the last part shorter. For 384 bytes that is
        // 0..253 and then 253..384, 131 bytes.
        const size_t from = i * 253;
        const size_t to = std::min(colours.size(), from + 253);
        expected.push_back(
            report256({0x41, 0x04, GetParam().flags[i]},
                      std::vector<uint8_t>(colours.begin() + static_cast<std::ptrdiff_t>(from),
                                           colours.begin() + static_cast<std::ptrdiff_t>(to))));
    }
    EXPECT_EQ(sentBytes(), expected);

    std::vector<uint8_t> held = keyboard().state().gameColours;
    // The keyboard's colour store may be longer than what was sent, so only its leading bytes are
    // compared.
    ASSERT_GE(held.size(), colours.size());
    EXPECT_TRUE(std::equal(colours.begin(), colours.end(), held.begin()));
}

// 100 and 253 bytes fit one report with flag 0. 384 and 506 need two reports, and 506 fills both
// completely.
INSTANTIATE_TEST_SUITE_P(Lengths, GameModeReport,
                         ::testing::Values(GameCase{100, {0}}, GameCase{253, {0}}, GameCase{384, {1, 2}},
                                           GameCase{506, {1, 2}}));

} // namespace
