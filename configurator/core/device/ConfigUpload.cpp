/*
 * Sends a profile to the keyboard in one device session. The key block goes first by KeySet. Next,
 * the five macro slot blocks and the light block go by KeyMacroAndLight as one linked list. The
 * game colours follow only when game mode is on. uploadProfile opens the session before it reads
 * the profile from its source. Slots whose macro files were refused are collected and handed back
 * only when every command succeeds.
 */
#include "core/device/ConfigUpload.h"

#include "AppFolder.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/DeviceCommands.h"
#include "core/device/DeviceSession.h"
#include "core/device/UploadPacking.h"
#include "core/logger/CLogger.h"

#include <algorithm>
#include <string>
#include <tactlink/tactlink.h>

namespace qx {

namespace {

// One node for each macro slot, plus one for the light block, which is last.
constexpr int kNodeCount = kMacroSlotCount + 1;

/// Five slot blocks, then the light node; linked in that order for KeyMacroAndLight.
struct MacroLightList {
    std::array<SlotBlock, kNodeCount> blocks{};
    std::array<MacroLightNode, kNodeCount> nodes{};

    // Call this after the blocks are filled. Each node points into this object's own arrays, so
    // the list must stay in place while the library reads it.
    const MacroLightNode* link() {
        for (int i = 0; i < kNodeCount; ++i) {
            nodes[i].data = blocks[i].data();
            nodes[i].len = static_cast<uint16_t>(kSlotBlockSize);
            nodes[i].next = i + 1 < kNodeCount ? &nodes[i + 1] : nullptr;
        }
        return &nodes[0];
    }
};

/// Reads the macro a slot names and packs it into `block`; an empty slot stays zero. Only a file
/// inside the macro library is read: a profile may come from someone else, and a slot naming any
/// other file would send that file's bytes to the keyboard as keys to type. A refused file packs
/// as an unreadable one does.
void packSlot(LOGGER::CLogger& log, const MacroSlot& slot, int index, SlotBlock& block,
              std::atomic<int32_t>& progress, const std::filesystem::path& macroLibrary,
              SlotsNotRead& notRead) {
    const std::string path(slot.pathView());
    if (path.empty()) {
        return;
    }
    Macro macro;
    std::string why;
    // If the read fails, macro stays default-built. The slot then packs as an empty one, while the
    // reason is logged and recorded with the slot's 1-based number.
    const auto file = macroFileInLibrary(std::filesystem::path(path), macroLibrary, why);
    if (file && !readMacroFile(*file, macro)) {
        why = "it cannot be opened";
    }
    if (!why.empty()) {
        log.debug(" : macro slot %d: %s is not read: %s\n\r\n", index + 1, path.c_str(), why.c_str());
        notRead.push_back({index + 1, path, why});
    }
    progress += packSlotSteps(macro, block);

    log.debug(" : **************************************%d**************************************\n\r\n",
              index);
    log.debug(" : index:%d\n\r\n", index + 1);
    log.debug(" : number:%x\n\r\n", static_cast<unsigned>(slot.code));
    log.debug(" : mode:%d\n\r\n", static_cast<int>(macro.loopMode));
    log.debug(" : cont:%d\n\r\n", static_cast<int>(macro.loopCount));
    log.debug(" : number_of_events:%d\n\r\n", kMacroMaxKeyEvents);
    // The dump starts at byte 3 of the block and shows the step bytes before packSlotHeader fills
    // the start of the block.
    log.hexDump("events:", block.data() + 3, kSlotStepBytes);
    packSlotHeader(macro, block);
}

/// The three commands of an upload on an open session.
DeviceResult sendProfile(DeviceSession& session, const ProfileConfig& profile, std::atomic<int32_t>& progress,
                         const std::filesystem::path& macroLibrary, SlotsNotRead* notRead) {
    LOGGER::CLogger& log = session.log();
    const KeyBlock keys = packKeyBlock(profile);
    log.hexDump("KeySet:", keys.data(), keys.size());
    int32_t result = session.keySet(keys.data(), static_cast<int32_t>(keys.size()));
    // A failed KeySet ends the upload before any macro file is read.
    if (result != kOk) {
        return session.fail(" : KeyMacro fail! iret:%d\n\r\n", result, kDeviceKeySetFailed);
    }
    // Progress so far: 5 once the profile is read, then 20 more here, then each slot's steps and 2
    // for each node.
    progress += 20;

    SlotsNotRead slotsNotRead;
    MacroLightList list;
    const LightBlock light = packLightBlock(profile.light);
    log.debug(" : lampMode:%d\n\r\n", profile.light.lampMode);
    log.debug(" : brightness:%d\n\r\n", profile.light.brightness);
    log.debug(" : speed:%d\n\r\n", profile.light.speed);
    for (int slot = 0; slot < kMacroSlotCount; ++slot) {
        packSlot(log, profile.macroSlots[slot], slot, list.blocks[slot], progress, macroLibrary,
                 slotsNotRead);
    }
    // The light block fills the last block, so link() chains it after the five slots.
    std::copy(light.begin(), light.end(), list.blocks[kMacroSlotCount].begin());

    log.debug(" : KeyMacroAndLight->data \r\n");
    for (int node = 0; node < kNodeCount; ++node) {
        progress += 2;
        log.debug(" : index:%d len:%d\r\n", node, static_cast<int>(kSlotBlockSize));
        log.hexDump("newTmp->data:", list.blocks[node].data(), kSlotBlockSize);
    }
    result = session.keyMacroAndLight(list.link());
    if (result != kOk) {
        return session.fail(" : KeyMacro fail! iret:%d \n\r\n", result, kDeviceMacroLightFailed);
    }
    // The value is set here rather than added. The slot step counts depend on the macros, so this
    // fixes progress at 90 whatever they summed to.
    progress = 90;

    if (profile.light.gameMode != 0) {
        const GameColourBlock colours = packGameColours(profile);
        log.hexDump("gameRGB:", colours.data(), colours.size());
        result = session.gameModeLight(colours.data(), static_cast<int32_t>(colours.size()));
        // A failed game colour command returns the same result code as a failed macro and light
        // command.
        if (result != kOk) {
            return session.fail(" : GameModeLight fail! iret:%d \n\r\n", result, kDeviceMacroLightFailed);
        }
    }
    progress = 100;
    // The caller's list is written only here, so any failed command leaves it untouched.
    if (notRead != nullptr) {
        *notRead = std::move(slotsNotRead);
    }
    return kDeviceDone;
}

} // namespace

DeviceResult uploadConfig(CTactlinkLoader& loader, const ProfileConfig& profile,
                          std::atomic<int32_t>& progress) {
    // The macro library is found through dataFolder(), which may create the per-user folder when
    // the program folder cannot be written.
    return uploadConfig(loader, profile, progress, macroLibraryIn(dataFolder()));
}

DeviceResult uploadConfig(CTactlinkLoader& loader, const ProfileConfig& profile,
                          std::atomic<int32_t>& progress, const std::filesystem::path& macroLibrary,
                          SlotsNotRead* notRead) {
    return uploadProfile(
        loader,
        [&profile](ProfileConfig& record) {
            record = profile;
            return true;
        },
        progress, macroLibrary, notRead);
}

DeviceResult uploadProfile(CTactlinkLoader& loader, const ProfileSource& source,
                           std::atomic<int32_t>& progress, const std::filesystem::path& macroLibrary,
                           SlotsNotRead* notRead) {
    LOGGER::CLogger& log = loader.log();
    progress = 0;
    log.debug(" : qx_keyboard_config_updata start \n\r\n");
    {
        // The block ends the session before success is logged.
        DeviceSession session(loader);
        // If the session did not open, its own result is returned and the source is never read.
        if (session.opened() != kDeviceDone) {
            return session.opened();
        }
        // Taken now, with the keyboard ours: what is sent is the profile as it is at this moment.
        ProfileConfig profile{};
        if (!source(profile)) {
            log.debug(" : the profile to send cannot be read\n\r\n");
            return kDeviceProfileUnreadable;
        }
        progress += 5;
        // When a command fails, sendProfile's code is returned and the success line is not logged.
        const DeviceResult sent = sendProfile(session, profile, progress, macroLibrary, notRead);
        if (sent != kDeviceDone) {
            return sent;
        }
    }
    log.debug(" : qx_keyboard_config_updata success \n\r\n");
    return kDeviceDone;
}

} // namespace qx
