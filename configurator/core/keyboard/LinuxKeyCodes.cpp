/*
 * Turns evdev key codes into key words and virtual-key codes by looking them up in the key
 * catalogue, and lists each known evdev code once.
 */
#include "core/keyboard/LinuxKeyCodes.h"

#include "core/keyboard/KeyCatalogue.h"

#include <vector>

namespace qx {

std::span<const LinuxKey> linuxKeys() {
    static const std::vector<LinuxKey> keys = [] {
        std::vector<LinuxKey> list;
        for (const CatalogueKey& key : keyCatalogue()) {
            // Keeps a catalogue row only when the evdev lookup returns that very row, so an evdev
            // code listed more than once gives one entry.
            if (catalogueKeyFromEvdev(key.evdev) == &key) {
                list.push_back({key.evdev, keyWordOf(key), key.virtualKey});
            }
        }
        return list;
    }();
    return keys;
}

std::uint32_t keyWordFromEvdev(std::uint32_t evdevCode) {
    const CatalogueKey* key = catalogueKeyFromEvdev(evdevCode);
    return key != nullptr ? keyWordOf(*key) : 0;
}

std::uint32_t virtualKeyFromEvdev(std::uint32_t evdevCode) {
    const CatalogueKey* key = catalogueKeyFromEvdev(evdevCode);
    return key != nullptr ? key->virtualKey : 0;
}

} // namespace qx
