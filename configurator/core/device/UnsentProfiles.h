#pragma once

#include "core/device/DeviceCommands.h"
#include "core/i18n/Settings.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace qx {

/// Which profiles have not reached the keyboard. Each upload marks its profile before its first
/// report and clears the mark once the keyboard has taken it all, so a profile whose upload failed,
/// or was cut off by the program's end, stays marked, also across a restart. The profile asked for
/// last is the one the keyboard is owed: it holds one profile at a time, and that is the one the
/// user chose last.
///
/// Kept in config.ini (when a data folder is given): "NotSent", a bit per profile (1 for profile
/// 1, 2 for profile 2, 4 for profile 3), and "NotSentLast", the profile owed (0: none). Safe to use
/// from any thread.
class UnsentProfiles {
public:
    static constexpr std::string_view kNotSentKey = settings::kUnsentProfiles.name;
    static constexpr std::string_view kOwedKey = settings::kUnsentLast.name;

    /// Reads what `dataFolder` holds; an empty folder keeps the marks in memory only.
    explicit UnsentProfiles(std::filesystem::path dataFolder = {});

    /// An upload of profile 1..3 is about to send its first report.
    void sending(int profile);
    /// The keyboard has taken all of profile 1..3.
    void sent(int profile);

    /// The profiles marked, in order.
    std::vector<int> profiles() const;
    bool any() const;
    /// The profile the keyboard is owed (the last marked one still marked); 0 for none.
    int owed() const;

private:
    /// Writes the marks as they are when the write begins; the last write holds the last state.
    void store();

    std::filesystem::path m_folder;
    /// Guards the marks; never held across a write, so a reader (the status line) does not wait
    /// for the disk.
    mutable std::mutex m_lock;
    /// One write of config.ini at a time.
    std::mutex m_writing;
    unsigned m_marked = 0;
    int m_owed = 0;
};

/// Runs `upload` of profile 1..3 with the profile marked not sent (in `unsent`, when given) until
/// the keyboard has taken all of it. The mark is written on a thread of its own beside the upload's
/// first steps: the library waits 200 ms before its first report, which covers a durable write of
/// config.ini (a few ms as a rule) without making the upload wait for the disk. The upload's end
/// waits for the mark, so clearing it always comes after it.
DeviceResult uploadMarkedNotSent(UnsentProfiles* unsent, int profile,
                                 const std::function<DeviceResult()>& upload);

} // namespace qx
