/*
 * Checks the static key table, which gives each key index a name and a rectangle in the design
 * picture, and the screen-scaled copy built from it. Rows must be numbered by position, carry
 * short printable names, start unmarked with the default colour, and lie inside the picture
 * without overlapping, except two empty placeholder rows. scaleFactorsFor derives the factors from
 * a screen size, and scaledKeyTable applies them to every edge, truncating the result.
 */
#include "core/keyboard/KeyTable.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

TEST(KeyTable, RowsAreNumberedNamedAndUnmarked) {
    const KeyTable& table = keyTable();
    // Each row's index must equal its position, so a key can be found by indexing the table
    // directly. Names are 1 to 19 bytes, with no spaces or control characters.
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyEntry& key = table[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(key.index, i);
        EXPECT_FALSE(key.nameView().empty());
        EXPECT_LT(key.nameView().size(), 20u);
        for (char c : key.nameView()) {
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII";
        }
        EXPECT_EQ(key.marked, 0);
        EXPECT_EQ(key.color, kDefaultMarkColor);
    }
}

struct KeyCase {
    int index;
    const char* name;
    KeyRect rect;
};

class KeyRowTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRowTest, HasItsNameAndDesignRectangle) {
    const KeyEntry& key = keyTable()[static_cast<std::size_t>(GetParam().index)];
    EXPECT_EQ(key.nameView(), GetParam().name);
    EXPECT_EQ(key.rect, GetParam().rect);
}

// These spot checks span the table, including rows 63 and 69, whose rectangles have zero width and
// height.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyRowTest,
    ::testing::Values(KeyCase{0, "Esc", {19, 38, 43, 62}}, KeyCase{28, "back", {425, 78, 477, 101}},
                      KeyCase{45, "}", {410, 110, 433, 133}}, KeyCase{50, "Pad+", {598, 110, 621, 168}},
                      KeyCase{63, "K42", {420, 143, 420, 143}}, KeyCase{69, "K45", {30, 174, 30, 174}},
                      KeyCase{89, "Space", {138, 206, 326, 229}}, KeyCase{94, "Down", {464, 213, 487, 236}},
                      KeyCase{95, "Right", {495, 213, 518, 236}}, KeyCase{96, "Pad0", {534, 208, 557, 231}},
                      KeyCase{97, "Pad.", {566, 208, 589, 231}}));

TEST(KeyTable, PictureKeysLieInsideThePictureWithoutOverlapping) {
    const KeyTable& table = keyTable();
    for (const KeyEntry& a : table) {
        // Rows 63 and 69 have zero-size rectangles, so they must report empty and must not contain
        // even their own corner; a hit test never lands on them.
        if (a.index == 63 || a.index == 69) {
            EXPECT_TRUE(a.rect.isEmpty()) << a.index;
            EXPECT_FALSE(a.rect.contains(a.rect.left, a.rect.top)) << "never hit";
            continue;
        }
        EXPECT_FALSE(a.rect.isEmpty()) << a.index;
        EXPECT_GE(a.rect.left, 0);
        EXPECT_GE(a.rect.top, 0);
        EXPECT_LE(a.rect.right, kDesignPictureWidth);
        EXPECT_LE(a.rect.bottom, kDesignPictureHeight);
        for (const KeyEntry& b : table) {
            // Requiring a.index < b.index tests each unordered pair once. Empty rectangles are
            // skipped, and edges that merely touch do not count because every comparison is
            // strict.
            const bool overlap = a.index < b.index && !b.rect.isEmpty() && a.rect.left < b.rect.right &&
                                 b.rect.left < a.rect.right && a.rect.top < b.rect.bottom &&
                                 b.rect.top < a.rect.bottom;
            EXPECT_FALSE(overlap) << a.index << " and " << b.index;
        }
    }
}

struct ScaleCase {
    const char* name;
    ScreenSize screen;
    int index;
    KeyRect expected;
};

class KeyScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Each edge is multiplied by 1 plus its factor and truncated. Esc at 1920x1017 gives left 19 ×
// 1.44 = 27.36 → 27 and bottom 62 × 1.3507 ≈ 83.7 → 83.
TEST_P(KeyScaleTest, ScalesEdgesAndTruncates) {
    const ScaleCase& c = GetParam();
    const KeyTable table = scaledKeyTable(c.screen);
    EXPECT_EQ(table[static_cast<std::size_t>(c.index)].rect, c.expected);
    EXPECT_EQ(table[static_cast<std::size_t>(c.index)].nameView(),
              keyTable()[static_cast<std::size_t>(c.index)].nameView());
}

// 0.75 x 2000 = 1500 gives sx 0.5; 0.85 x 1017 = 864.45 gives sy 0.3507; 0.75 x 1920 = 1440 gives sx 0.44.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeyScaleTest,
    ::testing::Values(ScaleCase{"SmallScreenKeepsDesign", {1280, 700}, 0, {19, 38, 43, 62}},
                      ScaleCase{"JustAboveThresholdBarelyMoves", {1334, 753}, 89, {138, 206, 326, 229}},
                      ScaleCase{"WideScreenSpace", {2000, 700}, 89, {207, 206, 489, 229}},
                      ScaleCase{"FullHdEsc", {1920, 1017}, 0, {27, 51, 61, 83}},
                      ScaleCase{"EmptyRectStaysEmpty", {1920, 1017}, 63, {604, 193, 604, 193}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(KeyScale, FactorsFollowTheThresholds) {
    EXPECT_FLOAT_EQ(scaleFactorsFor({2000, 1000}).sx, 0.5f);
    // At 1333x752 both factors are zero. At 1334x753 Space moves by less than a pixel, so
    // truncation keeps its design edges.
    EXPECT_FLOAT_EQ(scaleFactorsFor({1333, 752}).sx, 0.0f);
    EXPECT_FLOAT_EQ(scaleFactorsFor({1333, 752}).sy, 0.0f);
    EXPECT_NEAR(scaleFactorsFor({1920, 1017}).sy, 0.35070, 1e-5);
}

} // namespace
} // namespace qx
