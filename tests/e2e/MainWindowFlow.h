#pragma once

// What the main window tests share: the Apply and Cancel buttons at their design rectangles (the
// window keeps its design size of 1000 × 640 on the 1280 × 720 test screen, so these are window
// coordinates) and what Apply sends for profile 1 of a fresh store.

#include "ProgramOnX.h"
#include "device/UploadPacking.h"
#include "mainwnd/ProfileStore.h"

#include <filesystem>

namespace qx::e2e {

inline constexpr ControlRect kApplyButton{900, 576, 70, 30};
inline constexpr ControlRect kCancelButton{810, 576, 70, 30};

struct ExpectedUpload {
    KeyBlock keys;
    LightBlock light;
};

/// The blocks Apply uploads for profile 1 of a store that does not exist yet; `scratch` is a
/// folder without a store in it.
inline ExpectedUpload freshProfileOneUpload(const std::filesystem::path& scratch) {
    ProfileStore fresh(scratch / "no-store-here");
    fresh.readStore();
    fresh.selectProfile(1);
    return {packKeyBlock(fresh.current()), packLightBlock(fresh.current().light)};
}

} // namespace qx::e2e
