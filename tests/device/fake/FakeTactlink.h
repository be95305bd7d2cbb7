#pragma once

// A stand-in for libtactlink.so that exports the nine functions, records every call and what
// it was handed, and returns the results a test chooses. Tests reach its state through the
// extra export FakeTactlink_state (dlsym on the same file the loader loaded).

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakeTactlinkState {
    /// Result per export name; exports not listed return 1.
    std::map<std::string, int32_t> results;
    /// Value ReadKBKeyNum stores on success.
    int32_t keyCount = 61;
    /// Printed on the process's standard output by every export, as the real library prints its
    /// console lines while it looks for the keyboard.
    std::string consoleLine;
    /// When set, the value it points to is recorded at every call.
    const std::atomic<int32_t>* progress = nullptr;

    std::vector<std::string> calls;
    std::vector<int32_t> progressAtCall;
    std::vector<std::vector<uint8_t>> keySets;
    /// One entry per KeyMacroAndLight call: the bytes of every node of the list.
    std::vector<std::vector<std::vector<uint8_t>>> macroLists;
    std::vector<std::vector<uint8_t>> gameColours;

    void clear() { *this = FakeTactlinkState(); }
};

using FakeTactlinkStateFn = FakeTactlinkState* (*)();
