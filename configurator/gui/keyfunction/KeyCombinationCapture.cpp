/*
 * Tracks the keys held in the order they were pressed and rebuilds the combination with
 * combinationOf on each new press. It writes the combination into the shared KeyFunctionResult's
 * virtualKeys, keyData and keyCount, and keeps apart the modifiers that combinationOf leaves out.
 * press() reports whether anything changed, so the caller updates the display only then. A release
 * removes its key from the held list by its normalised word and never touches the result. The
 * text() and leftOutText() methods name the result's keys and the left-out keys, joined by " + ".
 */
#include "gui/keyfunction/KeyCombinationCapture.h"

#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/KeyNamer.h"

#include <algorithm>

namespace qx {

namespace {
/// The word as the combination keeps it: without the repeat count, bit 31 set.
std::uint32_t downWord(std::uint32_t keyWord) {
    // Normalising both press and release words this way lets release() match the key that press()
    // stored.
    return (keyWord & ~kKeyWordRepeatCountBits) | kKeyWordTopBit;
}

std::string joinedNames(std::span<const std::uint32_t> keyWords) {
    std::string joined;
    for (std::uint32_t word : keyWords) {
        if (!joined.empty()) {
            joined += " + ";
        }
        joined += keyNameFromKeyWord(word);
    }
    return joined;
}
} // namespace

bool KeyCombinationCapture::isModifier(std::uint32_t virtualKey) {
    return isModifierVirtualKey(virtualKey);
}

void KeyCombinationCapture::start() {
    m_result.keyCount = 0;
    m_held.clear();
    m_leftOut.clear();
}

bool KeyCombinationCapture::press(std::uint32_t virtualKey, std::uint32_t keyWord) {
    const HeldKey key{virtualKey, downWord(keyWord)};
    // A key still in the held list is a repeat and changes nothing.
    if (std::find(m_held.begin(), m_held.end(), key) != m_held.end()) {
        return false; // still held: a repeat
    }
    m_held.push_back(key);
    KeyCombination combination = combinationOf(m_held);
    const std::vector<HeldKey>& keys = combination.keys;
    // A negative count is treated as 0.
    const auto count = static_cast<std::size_t>(std::max(m_result.keyCount, 0));
    // When the combination and the left-out keys equal what is already stored, nothing is written
    // and false is returned.
    bool same = keys.size() == count && combination.leftOut == m_leftOut;
    for (std::size_t i = 0; same && i < keys.size(); ++i) {
        same = m_result.virtualKeys[i] == keys[i].virtualKey && m_result.keyData[i] == keys[i].keyWord;
    }
    if (same) {
        return false;
    }
    // Entries past the new count keep older keys; keyCount alone bounds them.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        m_result.virtualKeys[i] = keys[i].virtualKey;
        m_result.keyData[i] = keys[i].keyWord;
    }
    m_result.keyCount = static_cast<std::int32_t>(keys.size());
    m_leftOut = std::move(combination.leftOut);
    return true;
}

void KeyCombinationCapture::release(std::uint32_t keyWord) {
    const std::uint32_t word = downWord(keyWord);
    // Every held entry with this word goes, whatever its virtual key.
    std::erase_if(m_held, [word](const HeldKey& key) { return key.keyWord == word; });
}

std::string KeyCombinationCapture::text() const {
    return joinedNames(
        std::span(m_result.keyData).first(static_cast<std::size_t>(std::max(m_result.keyCount, 0))));
}

std::string KeyCombinationCapture::leftOutText() const {
    std::vector<std::uint32_t> words;
    for (const HeldKey& key : m_leftOut) {
        words.push_back(key.keyWord);
    }
    return joinedNames(words);
}

} // namespace qx
