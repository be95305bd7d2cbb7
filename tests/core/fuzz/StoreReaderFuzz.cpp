// Any bytes as QXKeyboard_Config.dll: reading, selecting each profile and working on the records
// must stay inside the store.

#include "FuzzCheck.h"
#include "core/keyboard/KeyTable.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace qx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never written: every operation below works in memory.
    ProfileStore store("/nonexistent/QXKeyboard_Config.dll");
    const StoreReadResult read = store.loadBytes(data, size);
    fuzz::check((read == StoreReadResult::Complete) == (size == ProfileStore::kFileSize));

    for (int profile = ProfileStore::kFirstProfile; profile <= ProfileStore::kLastProfile; ++profile) {
        fuzz::check(store.selectProfile(profile));
        const ProfileConfig& rec = store.current();
        // Whatever the record holds, it stands for a row of the list and values the keyboard takes.
        const LightInEffect shown = lightInEffect(rec.light);
        fuzz::check(lightModeRow(shown.row->mode) == shown.row);
        fuzz::check(shown.brightness >= 1 && shown.brightness <= 4);
        fuzz::check(shown.speed == kNoLightValue || (shown.speed >= 1 && shown.speed <= 4));
        fuzz::check(shown.colorIndex == kNoLightValue || shown.colorIndex < kLightColourCount);
        for (const MacroSlot& slot : rec.macroSlots) {
            fuzz::check(slot.pathView().size() <= slot.path.size());
        }
        // Release every key that plays a macro, bind the stored paths again, apply the stored preset.
        for (int key = 0; key < kProfileKeyCount; ++key) {
            const KeyAssignment value = rec.keys[static_cast<std::size_t>(key)];
            if (value >= kFirstMacroCode && value < kFirstMacroCode + kMacroSlotCount) {
                store.releaseKey(key);
            }
        }
        for (int s = 0; s < kMacroSlotCount; ++s) {
            const std::string path(store.record(profile).macroSlots[static_cast<std::size_t>(s)].pathView());
            const std::uint8_t code = store.bindMacro(path);
            fuzz::check(code == kMacroNotBound ||
                        (code >= kFirstMacroCode && code < kFirstMacroCode + kMacroSlotCount));
        }
        store.applyGamePreset(rec.light.gamePreset);
    }

    KeyFunctionResult result;
    result.mode = static_cast<KeyFunctionMode>(size % 5);
    result.keyCount = static_cast<std::int32_t>(size % 4);
    std::copy_n(data, std::min<std::size_t>(size, 3), result.keyData.begin());
    std::copy_n(data, std::min<std::size_t>(size, 3), result.virtualKeys.begin());
    result.macroPath.assign(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
    // Only a macro may be refused (its path too long, or all slots taken).
    fuzz::check(store.applyKeyFunction(static_cast<int>(size % kKeyCount), result) == EditRefusal::None ||
                result.mode == KeyFunctionMode::Macro);
    return 0;
}
