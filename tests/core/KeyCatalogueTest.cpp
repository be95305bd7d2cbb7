#include "core/keyboard/KeyCatalogue.h"

#include "core/keyboard/KeyNamer.h"
#include "core/keyboard/LinuxKeyCodes.h"
#include "core/keyboard/ScanCodeMap.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <map>
#include <string>
#include <utility>

namespace qx {
namespace {

std::string describe(const CatalogueKey& key) {
    return std::string(key.name) + " (evdev " + std::to_string(key.evdev) + ", scan " +
           std::to_string(key.scanCode) + (key.extended ? " extended)" : ")");
}

// Every row through every conversion: the evdev code gives the row's key word and virtual key, the
// key word gives the row's usage, the usage gives the key word back, and the key word the row's name.
TEST(KeyCatalogue, EveryRowSurvivesEveryConversion) {
    const KeyNamer fixedNames = KeyNamer::withoutKeymap();
    for (const CatalogueKey& key : keyCatalogue()) {
        SCOPED_TRACE(describe(key));
        const std::uint32_t word = keyWordOf(key);
        EXPECT_EQ(scanCodeOf(word), key.scanCode);
        EXPECT_EQ(isExtendedKey(word), key.extended);
        EXPECT_EQ((word & kKeyWordAltContextBit) != 0, key.virtualKey == kVkAlt);
        EXPECT_EQ(fixedNames.nameFromKeyWord(word), key.name);
        if (key.virtualKey != 0) {
            EXPECT_EQ(keyWordFromEvdev(key.evdev), word);
            EXPECT_EQ(virtualKeyFromEvdev(key.evdev), key.virtualKey);
        } else {
            EXPECT_NE(keyWordFromEvdev(key.evdev), word)
                << "a name-only row is never given by its evdev code";
        }
        EXPECT_EQ(usageFromKeyWord(word), key.usage);
        EXPECT_EQ(
            usageFromKeyWord(word & ~(kKeyWordTopBit | kKeyWordAltContextBit | kKeyWordRepeatCountBits)),
            key.usage)
            << "bit 31, the Alt context and the repeat count do not take part in the lookup";
        if (key.usage != 0) {
            EXPECT_EQ(keyWordFromUsage(key.usage), word);
        }
    }
}

// One key (scan code and extended flag) has one name, one usage and one virtual key, whichever
// evdev code gives it, so a lookup never depends on which of two rows it finds first.
TEST(KeyCatalogue, RowsOfOneKeyAgree) {
    std::map<std::pair<int, bool>, const CatalogueKey*> byKey;
    std::map<int, std::uint32_t> wordOfUsage;
    for (const CatalogueKey& key : keyCatalogue()) {
        SCOPED_TRACE(describe(key));
        EXPECT_NE(key.evdev, 0);
        EXPECT_NE(std::string(key.name), "");
        const auto [it, first] = byKey.emplace(std::pair<int, bool>{key.scanCode, key.extended}, &key);
        if (!first) {
            EXPECT_EQ(std::string(it->second->name), key.name);
            EXPECT_EQ(it->second->usage, key.usage);
            EXPECT_EQ(it->second->virtualKey, key.virtualKey);
        }
        if (key.usage != 0) {
            const auto [u, fresh] = wordOfUsage.emplace(key.usage, keyWordOf(key));
            EXPECT_TRUE(fresh || u->second == keyWordOf(key)) << "usage " << int(key.usage) << " on two keys";
        }
    }
    EXPECT_EQ(wordOfUsage.size(), scanCodeMap().size())
        << "every usage of the catalogue is in the scan-code map";
}

TEST(KeyCatalogue, ModifiersAreTheFiveModifierVirtualKeys) {
    const std::pair<int, bool> cases[] = {
        {KEY_LEFTSHIFT, true}, {KEY_RIGHTSHIFT, true}, {KEY_LEFTCTRL, true}, {KEY_RIGHTCTRL, true},
        {KEY_LEFTALT, true},   {KEY_RIGHTALT, true},   {KEY_LEFTMETA, true}, {KEY_RIGHTMETA, true},
        {KEY_A, false},        {KEY_CAPSLOCK, false},  {KEY_COMPOSE, false}, {KEY_F10, false},
    };
    for (const auto& [evdev, modifier] : cases) {
        EXPECT_EQ(isModifierVirtualKey(virtualKeyFromEvdev(static_cast<std::uint32_t>(evdev))), modifier)
            << evdev;
    }
}

} // namespace
} // namespace qx
