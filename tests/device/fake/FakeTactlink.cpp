/*
 * A fake keyboard library: each export appends its name, copies of the buffers it was handed and
 * the current progress value to one process-wide state, then returns the result a test chose for
 * that name, or kOk. Tests read and reset that state through FakeTactlink_state.
 */
#include "FakeTactlink.h"

#include <cstdio>
#include <tactlink/tactlink.h>

namespace {

FakeTactlinkState state;

int32_t record(const char* name) {
    state.calls.emplace_back(name);
    if (!state.consoleLine.empty()) {
        std::fputs(state.consoleLine.c_str(), stdout);
        std::fflush(stdout);
    }
    // Kept parallel to calls: one entry per call, -1 when no progress pointer was set.
    state.progressAtCall.push_back(state.progress != nullptr ? state.progress->load() : -1);
    const auto chosen = state.results.find(name);
    return chosen != state.results.end() ? chosen->second : kOk;
}

std::vector<uint8_t> bytesOf(const uint8_t* data, int64_t length) {
    // A null buffer and a zero or negative length are both recorded as an empty vector.
    return data != nullptr && length > 0 ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) FakeTactlinkState* FakeTactlink_state() {
    return &state;
}

#ifndef FAKE_TACTLINK_WITHOUT_INIT
// Left out of the library when FAKE_TACTLINK_WITHOUT_INIT is defined.
int32_t InitTactlink(void) {
    return record("InitTactlink");
}
#endif

int32_t FreeTactlink(void) {
    return record("FreeTactlink");
}

int32_t ReadKBKeyNum(int32_t* keyCount) {
    const int32_t result = record("ReadKBKeyNum");
    // The count is written only on kOk, so a failure chosen by a test leaves the caller's value
    // untouched.
    if (result == kOk && keyCount != nullptr) {
        *keyCount = state.keyCount;
    }
    return result;
}

int32_t KeySet(const uint8_t* data, int32_t len) {
    // The bytes are stored before the result is chosen, so a call made to fail still has its input
    // recorded.
    state.keySets.push_back(bytesOf(data, len));
    return record("KeySet");
}

int32_t KeyMacroAndLight(const MacroLightNode* first) {
    std::vector<std::vector<uint8_t>> nodes;
    for (const MacroLightNode* node = first; node != nullptr; node = node->next) {
        nodes.push_back(bytesOf(node->data, node->len));
    }
    state.macroLists.push_back(nodes);
    return record("KeyMacroAndLight");
}

int32_t GameModeLight(const uint8_t* data, int32_t len) {
    state.gameColours.push_back(bytesOf(data, len));
    return record("GameModeLight");
}

int32_t Reset(void) {
    return record("Reset");
}

int32_t SetBluetoothName(const uint8_t*, int32_t) {
    return record("SetBluetoothName");
}

int32_t Reserve(const uint8_t*, int32_t) {
    return record("Reserve");
}

} // extern "C"
