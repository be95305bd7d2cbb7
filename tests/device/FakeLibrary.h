/*
 * Lets a test script and inspect the fake tactlink library: the constructor opens the library
 * file, finds and calls its FakeTactlink_state export and clears the state it returns, and the
 * destructor closes the handle again.
 */
#pragma once

#include "fake/FakeTactlink.h"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qxtest {

/// Opens the fake libtactlink.so of `folder` (the same loaded copy the loader binds) and gives
/// its recorded state, cleared.
class FakeLibrary {
public:
    explicit FakeLibrary(const std::filesystem::path& folder) : m_folder(folder) {
        const std::string file = (folder / "libtactlink.so").string();
        // A path the process has already loaded yields that same loaded copy with its reference
        // count raised, so calls made through the loader are recorded in this state.
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            throw std::runtime_error("cannot open " + file);
        }
        auto stateFn = reinterpret_cast<FakeTactlinkStateFn>(dlsym(m_handle, "FakeTactlink_state"));
        if (stateFn == nullptr) {
            throw std::runtime_error(file + " is not the fake library");
        }
        m_state = stateFn();
        m_state->clear();
    }
    ~FakeLibrary() { dlclose(m_handle); }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    FakeTactlinkState& state() { return *m_state; }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    void* m_handle = nullptr;
    FakeTactlinkState* m_state = nullptr;
};

} // namespace qxtest
