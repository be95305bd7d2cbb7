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
    explicit FakeLibrary(const std::filesystem::path& folder) : folder_(folder) {
        const std::string file = (folder / "libtactlink.so").string();
        handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            throw std::runtime_error("cannot open " + file);
        }
        auto stateFn = reinterpret_cast<FakeTactlinkStateFn>(dlsym(handle_, "FakeTactlink_state"));
        if (stateFn == nullptr) {
            throw std::runtime_error(file + " is not the fake library");
        }
        state_ = stateFn();
        state_->clear();
    }
    ~FakeLibrary() { dlclose(handle_); }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    FakeTactlinkState& state() { return *state_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    void* handle_ = nullptr;
    FakeTactlinkState* state_ = nullptr;
};

} // namespace qxtest
