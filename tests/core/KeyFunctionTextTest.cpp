// What a key does, in the words a screen reader says for it: every kind of assignment, in both
// languages of a small language folder of the test's own.
#include "ScopedEnv.h"
#include "ScopedLanguage.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/profile/KeyFunctionView.h"
#include "core/profile/ProfileConfig.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

const test::ScopedEnv kUsLayout("XKB_DEFAULT_LAYOUT", "us");
const test::ScopedEnv kNoVariant("XKB_DEFAULT_VARIANT", nullptr);

constexpr int kKey = 30;

class KeyFunctionTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeText(
            folder / "english.ini",
            "[Language]\nqx_adv_str24=Default\nqx_a11y_keymacro=Macro: %1\nqx_vol_up=Volume up\n");
        test::writeText(folder / "zh-CHS.ini",
                        "[Language]\nqx_adv_str24=默认\nqx_a11y_keymacro=宏：%1\nqx_vol_up=音量加\n");
        setLanguage(1);
        profile = ProfileConfig{};
    }
    void bindMacro(int slot, const char* path) {
        MacroSlot& bound = profile.macroSlots[static_cast<std::size_t>(slot)];
        bound.code = kFirstMacroCode + slot;
        std::strncpy(bound.path.data(), path, bound.path.size() - 1);
    }

    test::TempFolder folder;
    ProfileConfig profile{};

private:
    test::ScopedLanguage m_language{folder.path()};
};

TEST_F(KeyFunctionTextTest, SaysEveryKindOfAssignment) {
    bindMacro(2, "/data/root/KeyboardNum61/games/mymacro.mac");
    struct Case {
        KeyAssignment word;
        const char* english;
    };
    const Case cases[] = {
        {0, "Default"},
        {0x04, "A"},                             // one key
        {212 | (0x04 << 8), "Ctrl + Shift + A"}, // a modifier pair and a key
        {0xE0 | (0x05 << 8), "Ctrl + B"},        // a modifier and a key
        {kFirstMacroCode + 2, "Macro: mymacro"}, // the file's name without folder or extension
        {kFirstMacroCode + 3, "Default"},        // a slot that binds nothing
        {0xF6, "Volume up"},
    };
    for (const Case& c : cases) {
        profile.keys[kKey] = c.word;
        EXPECT_EQ(keyFunctionText(profile, kKey), c.english) << "assignment " << c.word;
    }
}

TEST_F(KeyFunctionTextTest, FollowsTheLanguage) {
    bindMacro(0, "/data/root/KeyboardNum61/mymacro.mac");
    const struct {
        KeyAssignment word;
        const char* chinese;
    } cases[] = {{0, "默认"}, {kFirstMacroCode, "宏：mymacro"}, {0xF6, "音量加"}};
    setLanguage(0);
    for (const auto& c : cases) {
        profile.keys[kKey] = c.word;
        EXPECT_EQ(keyFunctionText(profile, kKey), c.chinese) << "assignment " << c.word;
    }
}

} // namespace
} // namespace qx
