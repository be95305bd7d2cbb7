// The library's pure helpers: the feature report length a report descriptor declares (the
// library pads to it) and the UTF-8 form of hidapi's wide error texts.
#include "ReportDescriptor.h"
#include "SimReportDescriptor.h"
#include "WideText.h"

#include <gtest/gtest.h>

namespace {

// One simulated descriptor: the declared length of report 0x41, and the two ordering switches of
// SimDescriptorLayout.
struct LayoutCase {
    int declared;
    bool readBackFirst;
    bool extraUsage3;
};

class SimulatedDescriptor : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SimulatedDescriptor, DeclaresTheChosenLengthForReport41) {
    const auto descriptor =
        qxsim::simReportDescriptor({GetParam().declared, GetParam().readBackFirst, GetParam().extraUsage3});
    // Whatever the order of the collections, report 0x41 reads back as declared and 0x40 as 8.
    // Report 0x42 reads as 8 only when the third collection is present, and otherwise 0, as for
    // any absent report.
    EXPECT_EQ(featureReportLength(descriptor, 0x41), static_cast<size_t>(GetParam().declared));
    EXPECT_EQ(featureReportLength(descriptor, 0x40), 8u);
    EXPECT_EQ(featureReportLength(descriptor, 0x42), GetParam().extraUsage3 ? 8u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SimulatedDescriptor,
                         ::testing::Values(LayoutCase{64, false, false}, LayoutCase{256, true, false},
                                           LayoutCase{512, false, true}, LayoutCase{512, true, true}));

struct DescriptorCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t reportId;
    // Expected length in bytes, with the report ID byte counted when IDs are used. 0 when the
    // report is absent or the descriptor cannot be parsed.
    size_t length;
};

class Descriptor : public ::testing::TestWithParam<DescriptorCase> {};

// Worked sums for the cases below. 10 × 8 bits plus 3 × 1 bit is 83 bits; rounded up that is 11
// bytes, plus the ID byte, 12. A four-byte count of 0x1FF gives 511 bytes plus the ID, 512.
// Without report IDs, 4 bytes are reported with no ID byte. Inside the long item 0xFE, the Feature
// bytes are skipped as data, and a Pop without Push spoils the parse.
TEST_P(Descriptor, FeatureReportLength) {
    EXPECT_EQ(featureReportLength(GetParam().bytes, GetParam().reportId), GetParam().length);
}

// Items used below: 0x85 id = Report ID, 0x75 n = Report Size, 0x95 n = Report Count,
// 0xB1 0x02 = Feature, 0x81 0x02 = Input, 0xA4 = Push, 0xB4 = Pop.
INSTANTIATE_TEST_SUITE_P(
    Cases, Descriptor,
    ::testing::Values(
        DescriptorCase{"NoSuchReport", {0x85, 0x40, 0x75, 0x08, 0x95, 0x07, 0xB1, 0x02}, 0x41, 0},
        DescriptorCase{"InputItemsDoNotCount", {0x85, 0x41, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02}, 0x41, 0},
        DescriptorCase{"WithoutReportIds", {0x75, 0x08, 0x95, 0x04, 0xB1, 0x02}, 0, 4},
        DescriptorCase{"ItemsAddUpAndRoundToBytes",
                       {0x85, 0x41, 0x75, 0x08, 0x95, 0x0A, 0xB1, 0x02, 0x75, 0x01, 0x95, 0x03, 0xB1, 0x02},
                       0x41,
                       12},
        DescriptorCase{"PopRestoresTheReportId",
                       {0x85, 0x41, 0xA4, 0x85, 0x42, 0x75, 0x08, 0x95, 0x07, 0xB1, 0x02, 0xB4, 0x75, 0x08,
                        0x95, 0x3F, 0xB1, 0x02},
                       0x41,
                       64},
        DescriptorCase{"LongItemIsSkipped",
                       {0xFE, 0x02, 0x00, 0xB1, 0x02, 0x85, 0x41, 0x75, 0x08, 0x95, 0x3F, 0xB1, 0x02},
                       0x41,
                       64},
        DescriptorCase{
            "FourByteCount", {0x85, 0x41, 0x75, 0x08, 0x97, 0xFF, 0x01, 0x00, 0x00, 0xB1, 0x02}, 0x41, 512},
        DescriptorCase{"HugeDeclarationIsCut",
                       {0x85, 0x41, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02},
                       0x41,
                       kMaxFeatureReportLength},
        DescriptorCase{"Truncated", {0x85, 0x41, 0x75, 0x08, 0x96, 0xFF}, 0x41, 0},
        DescriptorCase{"PopWithoutPush", {0xB4, 0x85, 0x41, 0x75, 0x08, 0x95, 0x3F, 0xB1, 0x02}, 0x41, 0},
        DescriptorCase{"Empty", {}, 0x41, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WideText, ConvertsToUtf8) {
    // A null pointer gives an empty string.
    EXPECT_EQ(utf8FromWide(nullptr), "");
    EXPECT_EQ(utf8FromWide(L"ioctl (SFEATURE): Input/output error"), "ioctl (SFEATURE): Input/output error");
    // é, € and the emoji take two, three and four UTF-8 bytes.
    EXPECT_EQ(utf8FromWide(L"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A value above 0x10FFFF and a lone surrogate 0xD800 each become U+FFFD, the bytes EF BF BD.
    const wchar_t invalid[] = {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(utf8FromWide(invalid), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
