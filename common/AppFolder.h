#pragma once

#include <filesystem>

namespace qx {

/// Name of the per-user folder that takes the program's files when the program folder is read-only.
inline constexpr const char* kUserFolderName = "QXKeyboardDriver";

/// Folder of the running executable (symbolic links resolved), e.g. /opt/qx for /opt/qx/QXKeyboardDriver.
/// Read-only assets (skin/, Language/, the device library) are always found here.
std::filesystem::path executableFolder();

/// Folder for the files the program writes and the user edits (config.ini, d.ini,
/// QXKeyboard_Config.dll, root/, log/): the executable's folder when it is writable and not a system
/// folder, otherwise $XDG_CONFIG_HOME/QXKeyboardDriver (~/.config/QXKeyboardDriver when
/// XDG_CONFIG_HOME is unset).
/// The fallback folder is created when missing.
std::filesystem::path dataFolder();

/// True for a folder under /usr, where a package or `make install` puts the program: it belongs to
/// the system and is never written by the program, not even when root runs it.
bool isSystemFolder(const std::filesystem::path& folder);

/// dataFolder() for a given program folder; the testable core of it.
std::filesystem::path dataFolderFor(const std::filesystem::path& programFolder);

/// The per-user fallback folder ($XDG_CONFIG_HOME or ~/.config, then QXKeyboardDriver); not created.
std::filesystem::path userConfigFolder();

/// The per-user folder for data the user adds ($XDG_DATA_HOME or ~/.local/share, then
/// QXKeyboardDriver); not created.
std::filesystem::path userDataFolder();

/// The per-user folder for what the program can make again ($XDG_CACHE_HOME or ~/.cache, then
/// QXKeyboardDriver); not created.
std::filesystem::path userCacheFolder();

} // namespace qx
