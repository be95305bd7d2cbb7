// The multi-report exports: KeyMacroAndLight and GameModeLight.
#include "CTtxAutoLock.h"
#include "LibraryState.h"
#include "ReportFrames.h"
#include "tactlink/tactlink.h"

namespace {

// Fewest nodes a list may have, counting the first. Sent two to a report, six nodes make three
// reports.
constexpr size_t kMinMacroNodes = 6;

bool acceptable(const MacroLightNode* node) {
    return node->data != nullptr && node->len <= kMaxMacroNodeLength;
}

} // namespace

int32_t KeyMacroAndLight(const MacroLightNode* first) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    // The first node is checked on its own: a bad first node is an error, while a bad later node
    // only ends the list.
    if (first == nullptr || first->data == nullptr) {
        state.logError("keymacro param is null");
        return kBadParam;
    }
    if (first->len > kMaxMacroNodeLength) {
        state.logError("keymacro param invalid1");
        return kBadMacroList;
    }
    // Only the leading run of acceptable nodes is used: a node after it with no data or more
    // than 123 bytes ends the list instead of being read.
    std::vector<const MacroLightNode*> nodes{first};
    for (const MacroLightNode* node = first->next; node != nullptr && acceptable(node); node = node->next) {
        nodes.push_back(node);
    }
    // Example: a first node followed by four acceptable nodes gives five and is refused; a sixth
    // acceptable node lets the call through.
    if (first->next == nullptr || nodes.size() < kMinMacroNodes) {
        state.logError("keymacro param invalid2");
        return kBadMacroList;
    }
    FrameSequence pairs(macroAndLightReports(nodes));
    return runCommand(state, {.waitBeforeEach = true, .failFormat = "keyMacro send feature report error %s"},
                      pairs);
}

int32_t GameModeLight(const uint8_t* data, int32_t len) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    // There is no upper bound because gameModeLightReports splits any length into 253-byte parts.
    // For example, 600 bytes give parts of 253, 253 and 94, flagged first, later, later.
    if (data == nullptr || len < 1) {
        state.logError("gamemodelight param is null");
        return kBadParam;
    }
    FrameSequence parts(gameModeLightReports(data, static_cast<size_t>(len)));
    return runCommand(state, {.waitBeforeEach = true, .failFormat = "gamemode send feature report error %s"},
                      parts);
}
