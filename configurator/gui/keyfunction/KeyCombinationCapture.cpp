#include "gui/keyfunction/KeyCombinationCapture.h"

#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/KeyNamer.h"

#include <algorithm>

namespace qx {

namespace {
constexpr std::size_t kMaxModifiers = 2;

/// The word as the combination keeps it: without the repeat count, bit 31 set.
std::uint32_t downWord(std::uint32_t keyWord) {
    return (keyWord & ~kKeyWordRepeatCountBits) | kKeyWordTopBit;
}
} // namespace

bool KeyCombinationCapture::isModifier(std::uint32_t virtualKey) {
    return isModifierVirtualKey(virtualKey);
}

void KeyCombinationCapture::start() {
    m_result.keyCount = 0;
    m_held.clear();
}

std::vector<KeyCombinationCapture::Key> KeyCombinationCapture::combination() const {
    std::vector<Key> modifiers;
    std::vector<Key> plain;
    for (const Key& key : m_held) {
        (isModifier(key.virtualKey) ? modifiers : plain).push_back(key);
    }
    // Two modifiers at most, the first ones pressed; with them the plain key pressed last.
    // Without a modifier: the first plain key held and the one pressed last.
    std::vector<Key> keys(modifiers.begin(), modifiers.begin() + std::min(modifiers.size(), kMaxModifiers));
    if (!plain.empty()) {
        if (modifiers.empty() && plain.size() > 1) {
            keys.push_back(plain.front());
        }
        keys.push_back(plain.back());
    }
    return keys;
}

bool KeyCombinationCapture::press(std::uint32_t virtualKey, std::uint32_t keyWord) {
    const Key key{virtualKey, downWord(keyWord)};
    if (std::find(m_held.begin(), m_held.end(), key) != m_held.end()) {
        return false; // still held: a repeat
    }
    m_held.push_back(key);
    const std::vector<Key> keys = combination();
    const auto count = static_cast<std::size_t>(std::max(m_result.keyCount, 0));
    bool same = keys.size() == count;
    for (std::size_t i = 0; same && i < keys.size(); ++i) {
        same = m_result.virtualKeys[i] == keys[i].virtualKey && m_result.keyData[i] == keys[i].keyWord;
    }
    if (same) {
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        m_result.virtualKeys[i] = keys[i].virtualKey;
        m_result.keyData[i] = keys[i].keyWord;
    }
    m_result.keyCount = static_cast<std::int32_t>(keys.size());
    return true;
}

void KeyCombinationCapture::release(std::uint32_t keyWord) {
    const std::uint32_t word = downWord(keyWord);
    std::erase_if(m_held, [word](const Key& key) { return key.keyWord == word; });
}

std::string KeyCombinationCapture::text() const {
    std::string joined;
    for (int i = 0; i < m_result.keyCount; ++i) {
        if (i > 0) {
            joined += " + ";
        }
        joined += keyNameFromKeyWord(m_result.keyData[static_cast<std::size_t>(i)]);
    }
    return joined;
}

} // namespace qx
