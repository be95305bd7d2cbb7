/*
 * Collects key presses into the key lists of a KeyFunctionResult. The first key decides the path:
 * a modifier leads to pressAfterModifier, and a plain key leads to pressAfterPlainKey. append
 * writes the next slot and raises keyCount. The two paths move keyCount back to replace keys,
 * rather than clearing the lists. text reads the same lists back as key names.
 */
#include "dialogs/KeyCombinationCapture.h"

#include "macro/KeyNamer.h"

namespace qx {

namespace {
constexpr std::uint32_t kShift = 0x10;
constexpr std::uint32_t kCtrl = 0x11;
constexpr std::uint32_t kAlt = 0x12;
constexpr std::uint32_t kLeftSuper = 0x5B;
constexpr std::uint32_t kRightSuper = 0x5C;
// Only the upper 16 bits of the key word are kept. The low half is cleared before the down bit is
// set.
constexpr std::uint32_t kKeyWordMask = 0xFFFF0000;
constexpr std::uint32_t kKeyDownBit = 0x80000000;
} // namespace

bool KeyCombinationCapture::isModifier(std::uint32_t virtualKey) {
    return virtualKey == kShift || virtualKey == kCtrl || virtualKey == kAlt || virtualKey == kLeftSuper ||
           virtualKey == kRightSuper;
}

void KeyCombinationCapture::append(std::uint32_t virtualKey, std::uint32_t keyWord) {
    // The slot index is the current count, so each append fills the next entry and then counts it.
    const auto n = static_cast<std::size_t>(m_result.keyCount);
    m_result.virtualKeys[n] = virtualKey;
    m_result.keyData[n] = (keyWord & kKeyWordMask) | kKeyDownBit;
    ++m_result.keyCount;
}

bool KeyCombinationCapture::pressAfterModifier(std::uint32_t virtualKey, std::uint32_t keyWord) {
    const int n = m_result.keyCount;
    // A different modifier or a plain key after the first modifier is taken. For example, Ctrl
    // then A gives Ctrl + A.
    if (n == 1) {
        // The first modifier again is its auto-repeat.
        if (virtualKey == m_result.virtualKeys[0]) {
            return false;
        }
        append(virtualKey, keyWord);
        return true;
    }
    // After Ctrl + A, pressing X only cuts the list back to Ctrl. X itself is not taken, so the
    // user must press it again.
    if (n == 2 && !isModifier(m_result.virtualKeys[1])) {
        // A modifier with a key is complete: the next press starts over from the modifier.
        m_result.keyCount = 1;
        return true;
    }
    // Two modifiers (with or without their key): a third modifier is never taken, a plain key
    // takes the third place.
    if (isModifier(virtualKey)) {
        return false;
    }
    m_result.keyCount = 2;
    append(virtualKey, keyWord);
    return true;
}

bool KeyCombinationCapture::pressAfterPlainKey(std::uint32_t virtualKey, std::uint32_t keyWord) {
    // Once a plain key leads, modifiers are refused, so a plain combination never mixes in a
    // modifier.
    if (isModifier(virtualKey)) {
        return false;
    }
    // A third plain key keeps the first and replaces the second. For example, A + B then C gives A
    // + C.
    if (m_result.keyCount >= 2) {
        m_result.keyCount = 1;
    }
    append(virtualKey, keyWord);
    return true;
}

bool KeyCombinationCapture::press(std::uint32_t virtualKey, std::uint32_t keyWord) {
    // A count at or below zero starts over from slot 0, so a negative count cannot index before
    // the lists.
    if (m_result.keyCount <= 0) {
        m_result.keyCount = 0;
        append(virtualKey, keyWord);
        return true;
    }
    return isModifier(m_result.virtualKeys[0]) ? pressAfterModifier(virtualKey, keyWord)
                                               : pressAfterPlainKey(virtualKey, keyWord);
}

std::string KeyCombinationCapture::text() const {
    std::string joined;
    // Only the first keyCount entries are named, so older keys left past the count are not shown.
    for (int i = 0; i < m_result.keyCount; ++i) {
        if (i > 0) {
            joined += " + ";
        }
        joined += keyNameFromKeyWord(m_result.keyData[static_cast<std::size_t>(i)]);
    }
    return joined;
}

} // namespace qx
