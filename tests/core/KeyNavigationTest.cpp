#include "core/keyboard/KeyNavigation.h"

#include "core/keyboard/KeyTable.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

/// Key number of a key by its picture name; `nth` picks among keys of one name ("Shift" is on
/// both sides), counting from the left of the table.
int keyNamed(const std::string& name, int nth = 0) {
    const KeyTable& table = keyTable();
    for (int i = 0; i < kKeyCount; ++i) {
        if (table[static_cast<std::size_t>(i)].nameView() == name && nth-- == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no key " << name;
    return -1;
}

struct StepCase {
    const char* from;
    int fromNth;
    KeyStep step;
    const char* to;
    int toNth;
};

// On the design picture: rows of keys of one height, a numeric pad with two tall keys (Pad+ and
// PadEn span two rows), arrow keys set lower than their neighbours, and a wide Space bar.
const StepCase kSteps[] = {
    // Along a row.
    {"Q", 0, KeyStep::Right, "W", 0},
    {"W", 0, KeyStep::Left, "Q", 0},
    {"Tab", 0, KeyStep::Left, "Tab", 0},  // the row's first key stays
    {"Ins", 0, KeyStep::Right, "Ins", 0}, // the row's last key stays
    {"Space", 0, KeyStep::Right, "Alt", 1},
    {"Enter", 0, KeyStep::Right, "Pad4", 0},
    {"Pad9", 0, KeyStep::Right, "Pad+", 0}, // a tall key belongs to both its rows
    {"Pad6", 0, KeyStep::Right, "Pad+", 0},
    {"Up", 0, KeyStep::Left, "Shift", 1}, // set lower, it still is in the Shift row
    {"Up", 0, KeyStep::Right, "Pad1", 0},
    {"Left", 0, KeyStep::Left, "Ctrl", 1},
    {"Right", 0, KeyStep::Right, "Pad0", 0},
    // Between rows: the nearest key of the next row.
    {"Q", 0, KeyStep::Up, "2", 0}, // on this picture Q sits nearer to 2 than to 1
    {"A", 0, KeyStep::Up, "Q", 0},
    {"A", 0, KeyStep::Down, "Z", 0},
    {"B", 0, KeyStep::Down, "Space", 0},
    {"Space", 0, KeyStep::Up, "B", 0},
    {"Esc", 0, KeyStep::Up, "Esc", 0},       // nothing above the top row
    {"Space", 0, KeyStep::Down, "Space", 0}, // nothing below the bottom row
    {"Left", 0, KeyStep::Up, "Up", 0},
    {"Down", 0, KeyStep::Up, "Up", 0},
    {"Up", 0, KeyStep::Down, "Down", 0},
    {"Pad+", 0, KeyStep::Down, "PadEn", 0}, // straight down, not the nearer centre of Pad3
    {"`", 0, KeyStep::Up, "Esc", 0},
};

TEST(KeyNavigation, ArrowStepsOnThePicture) {
    const KeyTable& table = keyTable();
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(std::string(c.from) + " step " + std::to_string(static_cast<int>(c.step)));
        const int from = keyNamed(c.from, c.fromNth);
        const int to = neighbourKey(table, from, c.step);
        EXPECT_EQ(to, keyNamed(c.to, c.toNth))
            << "went to " << table[static_cast<std::size_t>(to)].nameView();
    }
}

TEST(KeyNavigation, KeysOffThePictureAreNeverReached) {
    const KeyTable& table = keyTable();
    for (int from = 0; from < kKeyCount; ++from) {
        for (KeyStep step : {KeyStep::Left, KeyStep::Right, KeyStep::Up, KeyStep::Down}) {
            const int to = neighbourKey(table, from, step);
            ASSERT_GE(to, 0);
            EXPECT_FALSE(table[static_cast<std::size_t>(to)].rect.isEmpty()) << from << " -> " << to;
        }
    }
}

TEST(KeyNavigation, WithoutACurrentKeyAStepStartsAtTheFirstKey) {
    const KeyTable& table = keyTable();
    ASSERT_EQ(firstKeyOnPicture(table), keyNamed("Esc"));
    EXPECT_EQ(neighbourKey(table, -1, KeyStep::Right), keyNamed("Esc"));
    EXPECT_EQ(neighbourKey(table, kKeyCount, KeyStep::Down), keyNamed("Esc"));
    EXPECT_EQ(neighbourKey(table, keyNamed("K42"), KeyStep::Left), keyNamed("Esc")); // no rectangle

    KeyTable none = table;
    for (KeyEntry& key : none) {
        key.rect = {};
    }
    EXPECT_EQ(firstKeyOnPicture(none), -1);
    EXPECT_EQ(neighbourKey(none, 0, KeyStep::Up), -1);
}

TEST(KeyNavigation, EveryKeyCanBeReachedFromTheFirst) {
    // The arrows lead everywhere: no key of the picture is cut off from the others.
    const KeyTable& table = keyTable();
    std::vector<bool> seen(kKeyCount, false);
    std::vector<int> todo{firstKeyOnPicture(table)};
    seen[static_cast<std::size_t>(todo.front())] = true;
    while (!todo.empty()) {
        const int key = todo.back();
        todo.pop_back();
        for (KeyStep step : {KeyStep::Left, KeyStep::Right, KeyStep::Up, KeyStep::Down}) {
            const int next = neighbourKey(table, key, step);
            if (!seen[static_cast<std::size_t>(next)]) {
                seen[static_cast<std::size_t>(next)] = true;
                todo.push_back(next);
            }
        }
    }
    for (int i = 0; i < kKeyCount; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], !table[static_cast<std::size_t>(i)].rect.isEmpty())
            << table[static_cast<std::size_t>(i)].nameView();
    }
}

} // namespace
} // namespace qx
